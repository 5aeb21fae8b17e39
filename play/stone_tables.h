// play/stone_tables.h: the seven stone kinds, the five block colours and where stones appear.
#pragma once

#include "play/rules.h"

// Offsets of each block from the stone's pivot, [kind][rotation][block]; a negative dy points up
// and each rotation is a quarter turn clockwise from the one before. Block 0 comes first because
// the pivot is found again from it after every move.
constexpr Point kStoneShapes[7][4][4] = {
    // 0: the straight stone; the pivot is the third block from the left.
    {{{0, 0}, {-1, 0}, {-2, 0}, {1, 0}},
     {{0, 0}, {0, 1}, {0, -1}, {0, -2}},
     {{0, 0}, {-1, 0}, {-2, 0}, {1, 0}},
     {{0, 0}, {0, 1}, {0, -1}, {0, -2}}},
    // 1: the square; the pivot is its lower left block and every turn leaves it as it was.
    {{{0, 0}, {1, 0}, {0, -1}, {1, -1}},
     {{0, 0}, {1, 0}, {0, -1}, {1, -1}},
     {{0, 0}, {1, 0}, {0, -1}, {1, -1}},
     {{0, 0}, {1, 0}, {0, -1}, {1, -1}}},
    // 2: the S-shaped stone.
    {{{0, 0}, {-1, 0}, {0, -1}, {1, -1}},
     {{0, 0}, {0, -1}, {1, 0}, {1, 1}},
     {{0, 0}, {-1, 0}, {0, -1}, {1, -1}},
     {{0, 0}, {0, -1}, {1, 0}, {1, 1}}},
    // 3: the Z-shaped stone.
    {{{0, 0}, {1, 0}, {-1, -1}, {0, -1}},
     {{0, 0}, {0, 1}, {1, 0}, {1, -1}},
     {{0, 0}, {1, 0}, {-1, -1}, {0, -1}},
     {{0, 0}, {0, 1}, {1, 0}, {1, -1}}},
    // 4: the T-shaped stone.
    {{{0, 0}, {-1, 0}, {0, -1}, {1, 0}},
     {{0, 0}, {0, -1}, {0, 1}, {1, 0}},
     {{0, 0}, {-1, 0}, {1, 0}, {0, 1}},
     {{0, 0}, {0, -1}, {0, 1}, {-1, 0}}},
    // 5: the J-shaped stone; lying flat, its pivot is the empty cell below the middle block.
    {{{1, 0}, {0, -1}, {1, -1}, {-1, -1}},
     {{0, 0}, {0, -1}, {0, 1}, {-1, 1}},
     {{0, 0}, {-1, 0}, {1, 0}, {-1, -1}},
     {{0, 0}, {0, -1}, {0, 1}, {1, -1}}},
    // 6: the L-shaped stone; lying flat, its pivot is the empty cell below the middle block.
    {{{-1, 0}, {-1, -1}, {0, -1}, {1, -1}},
     {{0, 0}, {0, -1}, {0, 1}, {-1, -1}},
     {{0, 0}, {1, 0}, {-1, 0}, {1, -1}},
     {{0, 0}, {0, -1}, {0, 1}, {1, 1}}},
};

// Offset from block 0 to the pivot, [kind][rotation].
constexpr Point kStonePivots[7][4] = {
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{-1, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{1, 0}, {0, 0}, {0, 0}, {0, 0}},
};

// Top-left corner of each colour's 20 x 20 picture in blocks.
constexpr Point kBlockSources[5] = {{0, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}};

// The colour in field_colours of a cell that holds no settled block.
constexpr int kNoColour = 9;

// Where a new stone's pivot starts: the straight stone one row higher, so every kind starts in
// the two top visible rows.
constexpr Point start_pivot(int kind)
{
    return kind == 0 ? Point{5, 2} : Point{4, 3};
}

// The preview draws the next stone lying flat on a grid of 20-pixel cells: block (dx, dy) lands
// at origin + 20 * (offset + (dx, dy)). The origins centre every kind on (74, 89).
struct PreviewPlace {
    Point offset; // grid cell of the pivot
    Point origin; // screen position of grid cell (0, 0)
};

constexpr PreviewPlace kPreviewPlaces[7] = {
    {{2, 1}, {34, 59}}, {{1, 2}, {34, 49}}, {{1, 2}, {44, 49}}, {{1, 2}, {44, 49}},
    {{1, 2}, {44, 49}}, {{1, 2}, {44, 49}}, {{1, 2}, {44, 49}},
};

// The preview square that is restored before each new preview.
constexpr Point kPreviewCorner = {34, 29};

namespace stone_table_checks
{

// The pivot follows from block 0 after every move only if each pivot offset undoes block 0's.
constexpr bool pivots_undo_block_zero()
{
    for (int k = 0; k < 7; ++k) {
        for (int r = 0; r < 4; ++r) {
            if (kStonePivots[k][r].x != -kStoneShapes[k][r][0].x ||
                kStonePivots[k][r].y != -kStoneShapes[k][r][0].y) {
                return false;
            }
        }
    }
    return true;
}

constexpr bool blocks_are_distinct()
{
    for (int k = 0; k < 7; ++k) {
        for (int r = 0; r < 4; ++r) {
            for (int i = 0; i < 4; ++i) {
                for (int j = i + 1; j < 4; ++j) {
                    if (kStoneShapes[k][r][i].x == kStoneShapes[k][r][j].x &&
                        kStoneShapes[k][r][i].y == kStoneShapes[k][r][j].y) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// Every stone starts inside rows 2..3 and columns 3..6.
constexpr bool starts_in_top_visible_rows()
{
    for (int k = 0; k < 7; ++k) {
        for (int i = 0; i < 4; ++i) {
            const int x = start_pivot(k).x + kStoneShapes[k][0][i].x;
            const int y = start_pivot(k).y + kStoneShapes[k][0][i].y;
            if (x < 3 || x > 6 || y < 2 || y > 3) {
                return false;
            }
        }
    }
    return true;
}

// The previews stay inside the 80 x 80 square that is restored before each one.
constexpr bool previews_fit_their_square()
{
    for (int k = 0; k < 7; ++k) {
        for (int i = 0; i < 4; ++i) {
            const PreviewPlace& p = kPreviewPlaces[k];
            const int x = p.origin.x + 20 * (p.offset.x + kStoneShapes[k][0][i].x);
            const int y = p.origin.y + 20 * (p.offset.y + kStoneShapes[k][0][i].y);
            if (x < kPreviewCorner.x || x + 20 > kPreviewCorner.x + 80 || y < kPreviewCorner.y ||
                y + 20 > kPreviewCorner.y + 80) {
                return false;
            }
        }
    }
    return true;
}

} // namespace stone_table_checks

static_assert(stone_table_checks::pivots_undo_block_zero());
static_assert(stone_table_checks::blocks_are_distinct());
static_assert(stone_table_checks::starts_in_top_visible_rows());
static_assert(stone_table_checks::previews_fit_their_square());
