// play/counters.cpp: the score, lines, level and play-time counters drawn beside the well.
#include "play/play.h"

#include "base/resources.h"
#include "play/rules.h"

#include <allegro.h>

#include <string>

namespace
{

// Counter rows and columns, in screen pixels; a digit glyph is 15 x 20.
constexpr int kDigitWidth = 15;
constexpr int kScoreY = 277;
constexpr int kLinesY = 328;
constexpr int kLevelY = 173;
constexpr int kTimeY = 377;
constexpr int kLeftAlignedX = 30; // first digit of the score and the lines
constexpr int kOneDigitLevelX = 76;
constexpr int kTwoDigitLevelX = 67; // covers the one-digit cell, so 10 leaves no trace of 9
constexpr int kLastMinuteX = 64;    // the minutes grow leftwards from here
constexpr int kSecondsX = 84;

// An opaque copy that covers the whole digit cell, so the old digit needs no erasing.
void draw_digit(int d, int x, int y)
{
    blit(erasbmp09_18px, screen, kDigitWidth * d, 0, x, y, kDigitWidth, 20);
}

void draw_number(int value, int x, int y)
{
    draw_counter_digits(std::to_string(value), x, y);
}

} // namespace

void draw_counter_digits(const std::string& digits, int x, int y)
{
    for (char c : digits) {
        draw_digit(c - '0', x, y);
        x += kDigitWidth;
    }
}

void Play::show_score()
{
    draw_number(score, kLeftAlignedX, kScoreY);
}

void Play::show_lines()
{
    draw_number(lines, kLeftAlignedX, kLinesY);
}

void Play::show_time()
{
    const std::string shown = std::to_string(minutes);
    int x = kLastMinuteX;
    for (auto c = shown.rbegin(); c != shown.rend(); ++c) {
        draw_digit(*c - '0', x, kTimeY);
        x -= kDigitWidth;
    }
    draw_digit(seconds / 10, kSecondsX, kTimeY);
    draw_digit(seconds % 10, kSecondsX + kDigitWidth, kTimeY);
}

void Play::show_level()
{
    draw_number(level, level <= 9 ? kOneDigitLevelX : kTwoDigitLevelX, kLevelY);
}
