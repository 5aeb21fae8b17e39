// tests/unit/highscore_screen_test.cpp: the best score, the table screen and the name entry, drawn
// with glyph strips whose every glyph is one flat colour of its own, so a glyph on the screen
// tells which it is and where it came from.
#include "base/resources.h"
#include "highscore/game_end.h"
#include "highscore/highscore_file.h"
#include "highscore/highscore_screen.h"
#include "highscore/name_entry.h"
#include "highscore/table_update.h"
#include "platform/notice.h"
#include "play/play.h"
#include "store/complemented_line.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <fstream>
#include <unistd.h>

namespace
{

int letter_colour(int n)
{
    return makecol(8 * n, 40, 200);
}

int play_digit_colour(int d)
{
    return makecol(200, 16 * d + 8, 40);
}

int table_digit_colour(int d)
{
    return makecol(40, 16 * d + 8, 120);
}

// Set once the library knows the colour depth.
int background_colour = 0;
int blank_colour = 0;

std::deque<int> scripted_keys;

// In a script: the display goes away during this key wait.
constexpr int kDisplayLost = -100;

// Without a keyboard driver ureadkey has nothing to give: the entry reads its keys from here, and
// a script that runs dry closes the window.
int next_scripted_key()
{
    if (!scripted_keys.empty() && scripted_keys.front() == kDisplayLost) {
        scripted_keys.pop_front();
        store_entry_in_progress();
    }
    if (scripted_keys.empty()) {
        return -1;
    }
    const int c = scripted_keys.front();
    scripted_keys.pop_front();
    return c;
}

// Swaps the game's glyph strips and backgrounds for flat-coloured stand-ins, and puts a known
// table in highscore.dat.
class HighscoreScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        background_colour = makecol(10, 250, 10);
        blank_colour = makecol(250, 250, 250);
        saved_ = {cbmpaz_18px, erasbmp09_18px, font_highscore_09, background_highscore,
                  background_highscore_type};
        cbmpaz_18px = create_bitmap(520, 22);
        for (int n = 0; n < 26; ++n) {
            rectfill(cbmpaz_18px, 20 * n, 0, 20 * n + 19, 21, letter_colour(n));
        }
        // The table's own words come through the panel's letters, as loading hands them over.
        notice_letters = cbmpaz_18px;
        erasbmp09_18px = create_bitmap(150, 20);
        font_highscore_09 = create_bitmap(124, 20);
        for (int d = 0; d < 10; ++d) {
            rectfill(erasbmp09_18px, 15 * d, 0, 15 * d + 14, 19, play_digit_colour(d));
            const DigitGlyph& g = kDigitGlyphs[d];
            rectfill(font_highscore_09, g.x, 0, g.x + g.width - 1, 19, table_digit_colour(d));
        }
        background_highscore = create_bitmap(400, 500);
        clear_to_color(background_highscore, background_colour);
        background_highscore_type = create_bitmap(400, 500);
        clear_to_color(background_highscore_type, background_colour);
        rectfill(background_highscore_type, 115, 195, 134, 216, blank_colour);
        clear_screen();
        scripted_keys.clear();
    }

    void TearDown() override
    {
        for (BITMAP* b : {cbmpaz_18px, erasbmp09_18px, font_highscore_09, background_highscore,
                          background_highscore_type}) {
            destroy_bitmap(b);
        }
        cbmpaz_18px = saved_[0];
        notice_letters = cbmpaz_18px;
        erasbmp09_18px = saved_[1];
        font_highscore_09 = saved_[2];
        background_highscore = saved_[3];
        background_highscore_type = saved_[4];
        unlink(kHighscoreFile);
    }

    static void put_table(const std::string& bytes)
    {
        std::ofstream(kHighscoreFile, std::ios::binary) << bytes;
    }

    // True when the w x h rectangle at (x, y) of the screen is all colour, and the pixel just
    // right of it is not (so a glyph of the same colour does not run on).
    static bool glyph_at(int x, int y, int w, int h, int colour)
    {
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                if (getpixel(screen, x + i, y + j) != colour) {
                    return false;
                }
            }
        }
        return getpixel(screen, x + w, y) != colour;
    }

    static bool letter_at(char c, int x, int y)
    {
        return glyph_at(x, y, 20, 22, letter_colour(c - 'a'));
    }

    // Checks the digits of text drawn from font_highscore_09 from x on, and returns the x after
    // them.
    static int table_number_at(const std::string& text, int x, int y)
    {
        for (const char c : text) {
            const DigitGlyph& g = kDigitGlyphs[c - '0'];
            EXPECT_TRUE(glyph_at(x, y, g.width, 20, table_digit_colour(c - '0')))
                << "digit " << c << " at " << x << "," << y;
            x += g.width;
        }
        return x;
    }

    std::vector<BITMAP*> saved_;
    const ScopedNameEntryKeys scripted_{next_scripted_key};
};

std::string row_fields(const std::string& name, const std::string& score, const std::string& lines)
{
    auto raw = [](const std::string& text) { return complement(text) + "\n"; };
    return raw(name) + raw(score) + raw(lines);
}

} // namespace

TEST_F(HighscoreScreen, BestScore)
{
    const struct {
        const char* what;
        std::string file;
        std::string digits;
    } cases[] = {
        {"no file", "", "0"},
        {"12345", row_fields("a", "12345", "1"), "12345"},
        {"a negative number shows its digits", row_fields("a", "-42", "1"), "42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_screen();
        unlink(kHighscoreFile);
        if (!c.file.empty()) {
            put_table(c.file);
        }
        play.set_best_score();
        int x = 30;
        for (const char d : c.digits) {
            EXPECT_TRUE(glyph_at(x, 227, 15, 20, play_digit_colour(d - '0'))) << x;
            x += 15;
        }
        EXPECT_EQ(getpixel(screen, x, 227), getpixel(screen, 0, 0)) << "nothing after them";
    }
}

TEST_F(HighscoreScreen, TheTable)
{
    // Rank 1: a six-letter name and a 10 that checks the proportional step; rank 2: a capital
    // letter ends the name, and leading blanks and zeros do not show; rank 14 at the bottom.
    std::string bytes = row_fields("abcdef", "10", "7") + row_fields("qrStu", " 007", "-12");
    for (int r = 2; r < kRanks; ++r) {
        bytes += row_fields("x", "1", "1");
    }
    put_table(bytes);
    draw_sprite(screen, background_highscore, 0, 0);
    play.output_highscore();

    for (int k = 0; k < 6; ++k) {
        EXPECT_TRUE(letter_at("abcdef"[k], 24 + 20 * k, 96)) << k;
    }
    EXPECT_EQ(getpixel(screen, 144, 96), background_colour) << "the name ends at x 143";
    EXPECT_EQ(table_number_at("10", 173, 96), 173 + 8 + 14);
    table_number_at("7", 300, 96);

    EXPECT_TRUE(letter_at('q', 24, 119));
    EXPECT_TRUE(letter_at('r', 44, 119));
    EXPECT_EQ(getpixel(screen, 64, 119), background_colour) << "nothing from the capital on";
    EXPECT_EQ(table_number_at("7", 173, 119), 173 + 12);
    EXPECT_EQ(table_number_at("12", 300, 119), 300 + 8 + 13);

    EXPECT_TRUE(letter_at('x', 24, 395)) << "rank 14's top is at y 395";
    table_number_at("1", 173, 395);
    EXPECT_EQ(getpixel(screen, 24, 418), background_colour) << "no fifteenth row";
}

TEST_F(HighscoreScreen, AMissingFileShowsEmptyRows)
{
    unlink(kHighscoreFile);
    clear_screen();
    play.output_highscore();
    for (int r = 0; r < kRanks; ++r) {
        table_number_at("0", 173, 96 + 23 * r);
        table_number_at("0", 300, 96 + 23 * r);
    }
}

TEST_F(HighscoreScreen, ScreenReturnsToTheMenu)
{
    put_table("damaged");
    // The message goes to the console without a window; the table is still shown, then any key
    // (ureadkey returns at once headless) leads back to the highscore item.
    EXPECT_EQ(init_highscore(), (Next{Screen::menu, 1}));
    EXPECT_EQ(getpixel(screen, 0, 0), background_colour);
}

// A folder where the table should be: there, but never readable, whoever runs the tests.
class UnreadableTable
{
public:
    UnreadableTable()
    {
        unlink(kHighscoreFile);
        mkdir(kHighscoreFile, 0755);
    }
    ~UnreadableTable() { rmdir(kHighscoreFile); }
    UnreadableTable(const UnreadableTable&) = delete;
    UnreadableTable& operator=(const UnreadableTable&) = delete;
};

TEST_F(HighscoreScreen, AnUnreadableTableIsNeverShownAsZeros)
{
    const UnreadableTable folder;
    play.set_best_score();
    EXPECT_FALSE(glyph_at(30, 227, 15, 20, play_digit_colour(0))) << "no best of 0";
    bool text = false;
    for (int x = 30; x < 110; ++x) {
        text = text || getpixel(screen, x, 236) != getpixel(screen, 0, 0);
    }
    EXPECT_TRUE(text) << "BEST says the table could not be read";

    EXPECT_EQ(init_highscore(), (Next{Screen::menu, 1}));
    for (int r = 0; r < kRanks; ++r) {
        EXPECT_FALSE(glyph_at(173, 96 + 23 * r, kDigitGlyphs[0].width, 20, table_digit_colour(0)))
            << "no row of zeros at rank " << r + 1;
    }
    EXPECT_TRUE(letter_at('c', 200 - (14 * 20 + 3 * 10) / 2, 96 + 23 * 6)) << "could not be read";

    // No name is asked for a result with nowhere to go.
    play.score = 5000;
    EXPECT_EQ(after_game(), (Next{Screen::menu, 0}));
    struct stat st;
    ASSERT_EQ(stat(kHighscoreFile, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << "left as it is";
}

TEST_F(HighscoreScreen, ADamagedTableAtTheEndOfAGameIsSetAsideAndReplaced)
{
    const std::string shipped = encode_table(kShippedTable);
    // The shipped table with a wrong check line: the entries are fine, the sum is not.
    const auto damaged = [&](int check) {
        return shipped.substr(0, shipped.size() - kCheckWidth - 1) +
               encode_number(check, kCheckWidth);
    };
    // Each game meets a damaged table; the names it is set aside under are never written over.
    const struct {
        int check;
        int score;
        const char* aside;
        Next next;
    } games[] = {
        {1, 150, "highscore.dat.damaged", {Screen::new_highscore, 0}},
        {2, 5, "highscore.dat.damaged.2", {Screen::menu, 0}},
        {3, 5, "highscore.dat.damaged.3", {Screen::menu, 0}},
    };
    for (const auto& g : games) {
        SCOPED_TRACE(g.aside);
        put_table(damaged(g.check));
        play.score = g.score;
        EXPECT_EQ(after_game(), g.next) << "the shipped table's rank 14 holds 100 points";
        EXPECT_TRUE(file_bytes(g.aside) == damaged(g.check)) << "moved aside byte for byte";
        EXPECT_TRUE(file_bytes(kHighscoreFile) == shipped) << "the shipped table in its place";
    }
    EXPECT_TRUE(file_bytes("highscore.dat.damaged") == damaged(1)) << "never written over";
    for (const char* name :
         {"highscore.dat.damaged", "highscore.dat.damaged.2", "highscore.dat.damaged.3"}) {
        unlink(name);
    }
}

TEST_F(HighscoreScreen, NameEntry)
{
    const std::string table = encode_table(kShippedTable);
    const struct {
        const char* what;
        std::vector<int> keys;
        std::string shown; // the letters in the six cells at the end
        std::string stored;
        Next next;
    } cases[] = {
        {"capitals, and a seventh letter does nothing",
         {'A', 'b', 'D', 'e', 'F', 'g', 'h', 13},
         "abdefg",
         "abdefg",
         {Screen::menu, 0}},
        {"backspace erases the cell at x 175, which takes the next letter",
         {'a', 'b', 'c', 8, 'z', 13},
         "abz",
         "abz",
         {Screen::menu, 0}},
        {"backspace with no letters does nothing", {8, 'q', 27}, "q", "q", {Screen::menu, 0}},
        {"enter with no letters", {13}, "", "name", {Screen::menu, 0}},
        {"all letters erased", {'a', 8, 27}, "", "name", {Screen::menu, 0}},
        {"other keys do nothing", {'1', ' ', 0, 300, 'k', 13}, "k", "k", {Screen::menu, 0}},
        {"closing the window stores the result", {'w'}, "w", "w", {Screen::quit, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put_table(table);
        play.score = 2000;
        play.lines = 17;
        scripted_keys.assign(c.keys.begin(), c.keys.end());
        EXPECT_EQ(init_new_highscore(), c.next);
        for (std::size_t n = 0; n < 6; ++n) {
            const int x = 135 + 20 * static_cast<int>(n);
            if (n < c.shown.size()) {
                EXPECT_TRUE(letter_at(c.shown[n], x, 195)) << x;
            } else {
                const int p = getpixel(screen, x + 10, 206);
                EXPECT_TRUE(p == background_colour || p == blank_colour) << "no letter at " << x;
            }
        }
        const TableLines stored = read_table(kHighscoreFile);
        EXPECT_TRUE(table_is_valid(stored));
        // 2000 ties nothing: it goes between 2200 (rank 3) and 1900.
        EXPECT_EQ(decode_name(stored[3 * 3]), c.stored);
        EXPECT_EQ(decode_number(stored[3 * 3 + 1]), 2000);
        EXPECT_EQ(decode_number(stored[3 * 3 + 2]), 17);
        EXPECT_EQ(letterpuffer, 0) << "the next entry starts empty";
        EXPECT_EQ(std::string(highscore_name, 6), std::string(6, '\0'));
    }
}

TEST_F(HighscoreScreen, BackspaceDrawsTheBlankCell)
{
    draw_sprite(screen, background_highscore_type, 0, 0);
    for (const int c : {'a', 'b', 'c'}) {
        name_entry_step(c);
    }
    EXPECT_TRUE(letter_at('c', 175, 195));
    name_entry_step(8);
    EXPECT_TRUE(glyph_at(175, 195, 20, 22, blank_colour));
    EXPECT_TRUE(letter_at('b', 155, 195));
    EXPECT_EQ(letterpuffer, 2);
    EXPECT_TRUE(name_entry_step(13));
    store_new_highscore();
}

TEST_F(HighscoreScreen, ALostDisplayStoresTheNameBeingTypedOnce)
{
    const std::string table = encode_table(kShippedTable);
    put_table(table);
    play.score = 2000;
    play.lines = 17;
    store_entry_in_progress(); // no entry open: nothing to store
    EXPECT_EQ(read_table(kHighscoreFile), split_table(table));

    // The store for the lost display comes first; Enter, racing it, must not store again.
    scripted_keys.assign({'k', 'i', 'm', kDisplayLost, 13});
    EXPECT_EQ(init_new_highscore(), (Next{Screen::menu, 0}));
    const TableLines stored = read_table(kHighscoreFile);
    EXPECT_TRUE(table_is_valid(stored));
    EXPECT_EQ(decode_name(stored[3 * 3]), "kim");
    EXPECT_NE(decode_name(stored[4 * 3]), "kim") << "stored twice";
}
