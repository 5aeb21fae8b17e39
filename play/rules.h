// play/rules.h: the game's rules over the well and the counters, free of drawing, keys and time.
#pragma once

// A cell of the well or an offset between cells: x is the column (0..9 from the left), y the row
// (0..21 from the top; rows 0 and 1 are hidden above the visible well).
struct Point {
    int x;
    int y;
};

constexpr int kColumns = 10;
constexpr int kRows = 22; // rows 0 and 1 are hidden above the visible well
constexpr int kFirstVisibleRow = 2;

// States of a cell in Play::fields.
constexpr int kEmpty = 0;
constexpr int kSettled = 1;
constexpr int kFalling = 2;

using Fields = int[kColumns][kRows];

// Modes of Play::check_collision.
constexpr int kFall = 1;
constexpr int kLeft = 2;
constexpr int kRight = 3;
constexpr int kTurn = 4;

// The rotation a turn leads to: a quarter turn clockwise, 3 back to 0.
int next_rotation(int rotation);

// The step a move of the given mode makes; {0, 0} for the turn or an unknown mode.
Point move_step(int mode);

// True when any of the cells lies outside the well or holds a settled block. The falling stone's
// own cells never block it, so a stone may always move into the cells it occupies now.
bool blocked(const Fields& fields, const Point (&cells)[4]);

// True when none of the row's ten cells is empty.
bool row_full(const Fields& fields, int row);

// Points for the rows of one landing: rows cleared at once (0..4), single-colour or mixed.
int row_points(int rows, bool single_colour);

// The last level that brings a bonus, a faster fall and a new number on the screen.
constexpr int kLastLevel = 12;

// Between two levels the fall interval shrinks by one window.
constexpr int kFallIntervalStep = 16;

// The bonus for reaching a level: none for level 1 or beyond the last level.
int level_bonus(int level);

// The play clock's next second: seconds run 0..59, then the minute goes up.
void advance_clock(int& minutes, int& seconds);
