// highscore/name_entry.cpp: the name entry and the store of a new result.
#include "highscore/name_entry.h"

#include "highscore/table_update.h"
#include "shell/globals.h"
#include "shell/resources.h"
#include "shell/window_scale.h"

#include <allegro.h>

#include <cstring>

namespace
{

constexpr int kMaxLetters = 6;
constexpr int kCellX = 115; // the blank cell; letter n (1..6) lies 20 n to its right
constexpr int kCellY = 195;
constexpr int kCellWidth = 20;
constexpr int kCellHeight = 22;
constexpr int kKeyPauseMs = 10;

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

void type_letter(int c)
{
    ++letterpuffer;
    highscore_name[letterpuffer - 1] = static_cast<char>(c);
    blit(cbmpaz_18px, screen, kCellWidth * (c - 'a'), 0, kCellX + kCellWidth * letterpuffer, kCellY,
         kCellWidth, kCellHeight);
}

void erase_letter()
{
    blit(background_highscore_type, screen, kCellX, kCellY, kCellX + kCellWidth * letterpuffer,
         kCellY, kCellWidth, kCellHeight);
    highscore_name[letterpuffer - 1] = 0;
    --letterpuffer;
}

} // namespace

int letterpuffer = 0;
char highscore_name[256] = {};
int (*name_entry_key)() = wait_key;

Next init_new_highscore()
{
    draw_sprite(screen, background_highscore_type, 0, 0);
    return new_highscore();
}

Next new_highscore()
{
    for (;;) {
        show_picture();
        rest(kKeyPauseMs);
        const int c = name_entry_key();
        // Closing the window must not lose the result: it is stored as Enter would store it.
        if (c < 0) {
            store_new_highscore();
            return Next{Screen::quit, 0};
        }
        if (name_entry_step(c)) {
            store_new_highscore();
            return Next{Screen::menu, 0};
        }
    }
}

bool name_entry_step(int c)
{
    if (c >= 'a' && c <= 'z' && letterpuffer < kMaxLetters) {
        type_letter(c);
    } else if (c >= 'A' && c <= 'Z' && letterpuffer < kMaxLetters) {
        type_letter(c + ('a' - 'A'));
    } else if (c == kBackspace && letterpuffer > 0) {
        erase_letter();
    } else if (c == kEnter || c == kEscape) {
        return true;
    }
    return false;
}

void store_new_highscore()
{
    letterpuffer = 0;
    if (highscore_name[0] == 0) {
        std::strcpy(highscore_name, "name");
    }
    // The name field is the buffer's text up to its first zero byte: at most 6 letters.
    const std::string name(highscore_name, strnlen(highscore_name, kMaxLetters));
    // A failed write leaves the old table as it was; the game goes on to the menu all the same.
    store_highscore(name, play.score, play.lines);
    std::memset(highscore_name, 0, kMaxLetters);
}
