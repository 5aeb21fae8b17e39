// tests/unit/play_drawing_test.cpp: where the well, the preview and the counters land on the
// screen, checked against the pixels of the loaded pictures.
#include "base/resources.h"
#include "play/game_over.h"
#include "play/play.h"
#include "tests/unit/headless.h"
#include "tests/unit/play_well.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{

// True when the 15 x 20 cell at (x, y) shows the glyph of digit d.
bool shows_digit(int d, int x, int y)
{
    // Digits stand side by side in their picture, 15 pixels each, so digit 7 is compared from x
    // 105 on.
    return same_pixels(erasbmp09_18px, 15 * d, 0, screen, x, y, 15, 20);
}

// True when the 20 x 20 cell at (x, y) shows the block of this colour. The blocks lie in one
// strip, so colour 4 is compared from x 80 on.
bool shows_block(int colour, int x, int y)
{
    return same_pixels(blocks, 20 * colour, 0, screen, x, y, 20, 20);
}

} // namespace

TEST(WellDrawing, CellsLieAt166Plus20xAnd9Plus20yAndTheHiddenRowsAreNeverDrawn)
{
    REQUIRE_RESOURCES();
    auto p = empty_game();
    // Rows 2 and 21 are the first and last visible ones, so the first two cases are opposite
    // corners of the well: (0, 2) lands at 166, 49 and (9, 21) at 346, 429.
    const struct {
        int x, y, colour;
    } cells[] = {{0, 2, 0}, {9, 21, 4}, {4, 11, 2}};
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        clear_screen();
        p->fill_field(c.x, c.y, c.colour);
        EXPECT_TRUE(shows_block(c.colour, 166 + 20 * c.x, 9 + 20 * c.y));
        p->empty_field(c.x, c.y);
        // The background is read at the cell's own screen coordinates, so emptying a cell has to
        // bring back exactly the piece that belongs there.
        EXPECT_TRUE(same_pixels(background_play, 166 + 20 * c.x, 9 + 20 * c.y, screen,
                                166 + 20 * c.x, 9 + 20 * c.y, 20, 20));
    }
    clear_screen();
    // The copied area takes in the whole grid and also y 9 and 29, where rows 0 and 1 would show
    // up if fill_field drew them.
    BITMAP* before = create_bitmap(400, 500);
    blit(screen, before, 0, 0, 0, 0, 400, 500);
    for (int x = 0; x < 10; ++x) {
        p->fill_field(x, 0, 1);
        p->fill_field(x, 1, 2);
    }
    EXPECT_TRUE(same_pixels(before, 0, 0, screen, 0, 0, 400, 500));
    destroy_bitmap(before);
}

TEST(PreviewDrawing, EveryKindSitsInItsCellsOverARestoredSquare)
{
    REQUIRE_RESOURCES();
    // Top left corners of the four blocks, by kind. The straight stone lies alone at y 79 and
    // fills the full width from x 34 to 113; the other kinds use two rows, at y 69 and 89.
    const Point corners[7][4] = {
        {{74, 79}, {54, 79}, {34, 79}, {94, 79}}, {{54, 89}, {74, 89}, {54, 69}, {74, 69}},
        {{64, 89}, {44, 89}, {64, 69}, {84, 69}}, {{64, 89}, {84, 89}, {44, 69}, {64, 69}},
        {{64, 89}, {44, 89}, {64, 69}, {84, 89}}, {{84, 89}, {64, 69}, {84, 69}, {44, 69}},
        {{44, 89}, {44, 69}, {64, 69}, {84, 69}},
    };
    auto p = empty_game();
    for (int kind = 0; kind < 7; ++kind) {
        SCOPED_TRACE(kind);
        clear_screen();
        p->next_stone = kind;
        // Only colours 0 to 4 are used, so kinds 5 and 6 take 0 and 1 again.
        p->next_colour = kind % 5;
        p->create_next_stone();
        // The blocks cover 1600 of the square's 6400 pixels. The other 4800 are compared one by
        // one below, and counting the misses gives one failure instead of thousands.
        std::set<std::pair<int, int>> block_pixels;
        for (const Point& c : corners[kind]) {
            EXPECT_TRUE(shows_block(kind % 5, c.x, c.y)) << c.x << "," << c.y;
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 20; ++x) {
                    block_pixels.insert({c.x + x, c.y + y});
                }
            }
        }
        // Every other pixel of the 80 x 80 square shows the background again.
        int wrong = 0;
        for (int y = 29; y < 109; ++y) {
            for (int x = 34; x < 114; ++x) {
                if (!block_pixels.count({x, y}) &&
                    getpixel(screen, x, y) != getpixel(background_play, x, y)) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(CounterDrawing, GlyphsStandWhereEachCounterPutsThem)
{
    REQUIRE_RESOURCES();
    auto p = empty_game();
    clear_screen();

    // set_score adds its argument before drawing: 1234560 + 7 shows 1234567, a different digit at
    // each place, so swapped glyphs are noticed.
    p->score = 1234560;
    p->set_score(7); // seven digits, from x 30 to 134
    const int score_digits[] = {1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(shows_digit(score_digits[i], 30 + 15 * i, 277)) << "score digit " << i;
    }

    p->lines = 42;
    p->set_lines();
    EXPECT_TRUE(shows_digit(4, 30, 328));
    EXPECT_TRUE(shows_digit(2, 45, 328));

    // The last minute digit keeps x 64 and the seconds keep 84 and 99; from ten minutes on a
    // further digit appears at 49. So 9:59 counts on to 10:00 and gains a glyph on the left.
    const struct {
        int minutes, seconds;                    // before set_time counts one second on
        std::vector<std::pair<int, int>> glyphs; // (digit, x) at y 377
    } times[] = {
        {0, 0, {{0, 64}, {0, 84}, {1, 99}}},
        {1, 4, {{1, 64}, {0, 84}, {5, 99}}},
        {9, 59, {{1, 49}, {0, 64}, {0, 84}, {0, 99}}},
        {12, 33, {{1, 49}, {2, 64}, {3, 84}, {4, 99}}},
    };
    // The screen is not cleared between the cases, so each drawing must replace the one before:
    // the 5 of 1:05 at x 99 has to give way to the 0 of 10:00.
    for (const auto& t : times) {
        SCOPED_TRACE(testing::Message() << t.minutes << ":" << t.seconds);
        p->minutes = t.minutes;
        p->seconds = t.seconds;
        p->set_time();
        for (const auto& [digit, x] : t.glyphs) {
            EXPECT_TRUE(shows_digit(digit, x, 377)) << "digit " << digit << " at " << x;
        }
    }

    p->level = 4;
    p->fall_interval = 160;
    p->next_level();
    EXPECT_TRUE(shows_digit(5, 76, 173));
    // A level of two digits starts 9 pixels further left than one of a single digit. Here 9
    // becomes 10, with the 1 at x 67 and the 0 at 82.
    p->level = 9;
    p->next_level();
    EXPECT_TRUE(shows_digit(1, 67, 173));
    EXPECT_TRUE(shows_digit(0, 82, 173));
}

TEST(LostPattern, FillsEveryVisibleCellOnceInItsOrderColoursAndPace)
{
    const struct {
        int pattern;
        Point first, last;
        int first_colours[6];
        int rest_total_ms;
    } cases[] = {
        {0, {0, 21}, {9, 2}, {1, 2, 3, 4, 0, 1}, 2000},
        {1, {0, 2}, {9, 21}, {1, 2, 3, 0, 1, 2}, 2000},
        {2, {0, 21}, {9, 2}, {2, 3, 4, 0, 2, 3}, 2000},
        {3, {0, 21}, {9, 2}, {1, 2, 2, 3, 3, 3}, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const std::vector<LostCell> cells = lost_pattern(c.pattern);
        // 10 columns by 20 visible rows. The test stops here on a wrong size, because front(),
        // back() and cells[i] below need a filled list.
        ASSERT_EQ(cells.size(), 200u);
        std::set<std::pair<int, int>> seen;
        int rest_total = 0;
        for (const LostCell& cell : cells) {
            EXPECT_GE(cell.y, 2) << "hidden rows are never drawn";
            seen.insert({cell.x, cell.y});
            rest_total += cell.rest_ms;
        }
        // 200 cells in the list and 200 different ones in the set mean that no cell is filled
        // twice.
        EXPECT_EQ(seen.size(), 200u);
        EXPECT_EQ(rest_total, c.rest_total_ms);
        EXPECT_EQ(cells.front().x, c.first.x);
        EXPECT_EQ(cells.front().y, c.first.y);
        EXPECT_EQ(cells.back().x, c.last.x);
        EXPECT_EQ(cells.back().y, c.last.y);
        // Patterns 0, 2 and 3 share their first cell, last cell and total rest, so only these
        // colours tell them apart here.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(cells[i].colour, c.first_colours[i]) << "cell " << i;
        }
    }
    // Pattern 2 pauses once a row, after its tenth cell.
    const std::vector<LostCell> rows = lost_pattern(2);
    // Indexes count from 0, so 9 is the tenth cell, the end of the first row. Twenty rows of 100
    // ms make up the 2000 ms expected above.
    EXPECT_EQ(rows[8].rest_ms, 0);
    EXPECT_EQ(rows[9].rest_ms, 100);
}
