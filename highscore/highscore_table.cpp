// highscore/highscore_table.cpp: the highscore methods of Play: the validity test, the best score
// on the play screen, the entry test and the table on the highscore screen.
#include "base/resources.h"
#include "highscore/highscore_file.h"
#include "highscore/table_place.h"
#include "platform/waits.h"
#include "play/play.h"

#include <allegro.h>

#include <cstdint>
#include <string>

namespace
{

constexpr int kBestScoreX = 30; // first digit of the best score on the play screen
constexpr int kBestScoreY = 227;
// The library's small letters, in the panels' text colour, level with the middle of a digit.
constexpr int kUnreadableDrop = 6;
constexpr int kUnreadableText[] = {222, 224, 246};

constexpr int kTableTop = 96; // top of rank 1's row; each row is 23 pixels below the last
constexpr int kRowStep = 23;
constexpr int kNameX = 24;
constexpr int kScoreX = 173;
constexpr int kLinesX = 300;
constexpr int kLetterWidth = 20; // cbmpaz_18px: 20 x 22 per letter
constexpr int kLetterHeight = 22;
constexpr int kTableDigitHeight = 20;
constexpr int kRowPauseMs = 100; // the rows appear one by one

// Only the digits have glyphs, so an edited file's negative number shows without its sign.
std::string digits_of(int value)
{
    const int64_t v = value;
    return std::to_string(v < 0 ? -v : v);
}

} // namespace

int Play::is_highscore_valid()
{
    ReadState state = ReadState::read;
    const TableLines table = read_table(table_file(), kTableLines, &state);
    return state != ReadState::too_long && table_is_valid(table) ? 1 : 0;
}

void Play::set_best_score()
{
    ReadState state = ReadState::read;
    const TableLines table = read_table(table_file(), 2, &state);
    if (state == ReadState::unreadable) {
        // A best of 0 would be a guess: the table is there, but nobody can say what it holds.
        textout_ex(screen, font, "unreadable", kBestScoreX, kBestScoreY + kUnreadableDrop,
                   makecol(kUnreadableText[0], kUnreadableText[1], kUnreadableText[2]), -1);
        return;
    }
    draw_counter_digits(digits_of(best_score(table)), kBestScoreX, kBestScoreY);
}

int Play::is_new_highscore()
{
    return enters_table(read_table(table_file()), score) ? 1 : 0;
}

void Play::output_highscore()
{
    ReadState state = ReadState::read;
    TableLines table = read_table(table_file(), kCheckLine, &state);
    if (state == ReadState::missing || state == ReadState::unreadable) {
        // A missing or unreadable file shows as 14 empty entries: no names, scores and lines of 0.
        table.assign(kCheckLine, std::string());
    }
    auto draw_number = [this](const std::string& line, int x, int y) {
        for (const char c : digits_of(decode_number(line))) {
            const DigitGlyph& g = digit_glyphs[c - '0'];
            blit(font_highscore_09, screen, g.x, 0, x, y, g.width, kTableDigitHeight);
            x += g.width;
        }
    };
    for (int r = 0; r < kRanks && 3u * r < table.size(); ++r) {
        const int y = kTableTop + kRowStep * r;
        const std::string name = decode_name(table[3 * r]);
        for (std::size_t k = 0; k < name.size(); ++k) {
            blit(cbmpaz_18px, screen, kLetterWidth * (name[k] - 'a'), 0,
                 kNameX + kLetterWidth * static_cast<int>(k), y, kLetterWidth, kLetterHeight);
        }
        // A file that ends inside an entry shows as far as it goes.
        if (3u * r + 1 < table.size()) {
            draw_number(table[3 * r + 1], kScoreX, y);
        }
        if (3u * r + 2 < table.size()) {
            draw_number(table[3 * r + 2], kLinesX, y);
        }
        pause_ms(kRowPauseMs);
    }
}
