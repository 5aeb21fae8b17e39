// play/rules.cpp: the game's rules over the well and the counters.
#include "play/rules.h"

namespace
{

// [rows cleared at once][0 mixed, 1 single-colour]; no rows, no points.
constexpr int kRowPoints[5][2] = {
    {0, 0}, {100, 400}, {300, 1000}, {600, 1600}, {1000, 2500},
};

// [level]: the bonus on reaching it.
constexpr int kLevelBonus[kLastLevel + 1] = {
    0, 0, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200,
};

constexpr int bonus_total()
{
    int total = 0;
    for (int bonus : kLevelBonus) {
        total += bonus;
    }
    return total;
}

static_assert(bonus_total() == 7700, "a level's bonus is the level times 100, from level 2");

} // namespace

int next_rotation(int rotation)
{
    return rotation == 3 ? 0 : rotation + 1;
}

Point move_step(int mode)
{
    switch (mode) {
    case kFall:
        return {0, 1};
    case kLeft:
        return {-1, 0};
    case kRight:
        return {1, 0};
    default:
        return {0, 0};
    }
}

bool blocked(const Fields& fields, const Point (&cells)[4])
{
    for (const Point& c : cells) {
        // No stone reaches above row 0; the test keeps the read inside the array all the same.
        if (c.x < 0 || c.x >= kColumns || c.y < 0 || c.y >= kRows) {
            return true;
        }
        if (fields[c.x][c.y] == kSettled) {
            return true;
        }
    }
    return false;
}

bool row_full(const Fields& fields, int row)
{
    for (int x = 0; x < kColumns; ++x) {
        if (fields[x][row] == kEmpty) {
            return false;
        }
    }
    return true;
}

int row_points(int rows, bool single_colour)
{
    if (rows < 0 || rows > 4) {
        return 0;
    }
    return kRowPoints[rows][single_colour ? 1 : 0];
}

int level_bonus(int level)
{
    if (level < 0 || level > kLastLevel) {
        return 0;
    }
    return kLevelBonus[level];
}

void advance_clock(int& minutes, int& seconds)
{
    // Wrapping after 59 keeps every shown minute sixty real seconds long.
    if (seconds < 59) {
        ++seconds;
    } else {
        seconds = 0;
        ++minutes;
    }
}
