// tests/unit/play_lines_test.cpp: settling, clearing full rows, the row points and the levels.
#include "play/play.h"
#include "play/rules.h"
#include "tests/unit/headless.h"
#include "tests/unit/play_well.h"

#include <gtest/gtest.h>

TEST(RowPoints, ByRowsAtOnceAndColour)
{
    // Both tables are indexed by the number of rows cleared at once, and no rows bring no points.
    // The flag picks the table: true for rows of a single colour, false for mixed ones.
    const int single[] = {0, 400, 1000, 1600, 2500};
    const int mixed[] = {0, 100, 300, 600, 1000};
    for (int rows = 0; rows <= 4; ++rows) {
        SCOPED_TRACE(rows);
        EXPECT_EQ(row_points(rows, true), single[rows]);
        EXPECT_EQ(row_points(rows, false), mixed[rows]);
    }
}

// The stone is the '@' cells of the well; it lands in colour 4 (so a row it completes is mixed
// unless the rest of the row is 4 too).
TEST(DestroyLines, ClearsFullRowsFromTheTopAndMovesTheRowsAboveDown)
{
    REQUIRE_RESOURCES();
    // Rows of one colour and mixed rows are priced as separate groups. In the third case row 20
    // becomes a 4 and nine 3s, which is mixed and brings 100, while row 21 is all 4s and brings
    // 400; two mixed rows together would bring 300.
    const struct {
        const char* what;
        std::vector<std::string> before; // rows ending with row 21
        // Each row above a cleared one moves down once for it. In the second case row 20 lies
        // between the two full rows and drops by one, while rows 17 and 18 lie above both and drop
        // by two.
        std::vector<std::string> after;
        int lines;
        int score;
    } cases[] = {
        {"no full row: the stone only settles",
         {"..........", "@@@@......", "1111.22222"},
         {"..........", "4444......", "1111.22222"},
         0,
         0},
        {"rows 19 and 21, not neighbours",
         {"..1.......", "@.2.......", "@111111111", "@.......3.", "@222222222"},
         {"..........", "..........", "..1.......", "4.2.......", "4.......3."},
         2,
         300},
        {"rows 20 and 21, neighbours, one of them of one colour",
         {"@..3......", "@.........", "@333333333", "@444444444"},
         {"..........", "..........", "4..3......", "4........."},
         2,
         400 + 100},
        {"four rows of one colour",
         {"2...2.....", "@444444444", "@444444444", "@444444444", "@444444444"},
         {"..........", "..........", "..........", "..........", "2...2....."},
         4,
         2500},
        {"four mixed rows",
         {"@123412341", "@123412341", "@123412341", "@123412341"},
         {"..........", "..........", "..........", ".........."},
         4,
         1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = empty_game();
        set_well(*p, c.before);
        int n = 0;
        // destroy_lines works on the blocks listed in stone_pos, so the '@' cells are collected
        // there first, column by column. Each case has to draw exactly four of them.
        for (int x = 0; x < kColumns; ++x) {
            for (int y = 0; y < kRows; ++y) {
                if (p->fields[x][y] == kFalling) {
                    p->stone_pos[n++] = {x, y};
                }
            }
        }
        ASSERT_EQ(n, 4);
        p->colour = 4;
        p->destroy_lines();
        // Only the rows a case lists are compared, counted up from the floor: three rows start at
        // row 19.
        EXPECT_EQ(well_rows(*p, kRows - static_cast<int>(c.after.size())), c.after);
        EXPECT_EQ(p->lines, c.lines);
        EXPECT_EQ(p->score, c.score);
    }
}

TEST(DestroyLines, TheHiddenRowsNeverMoveDownButAFullHiddenRowIsCleared)
{
    REQUIRE_RESOURCES();
    auto p = empty_game();
    // The stone stands upright in column 0, rows 0..3, and completes row 0; row 1 holds one more
    // block; rows 20 and 21 are full.
    for (int x = 1; x < kColumns; ++x) {
        p->fields[x][0] = kSettled;
        p->field_colours[x][0] = 1;
    }
    p->fields[5][1] = kSettled;
    p->field_colours[5][1] = 2;
    set_well(*p, {"0000000000", "0000000000"});
    // Goes in after set_well. Pivot row 2 puts the upright stone in rows 0 to 3, and its colour 1
    // matches the rest of row 0, so that row is full in one colour.
    put_stone(*p, 0, 1, {0, 2}, 1);
    p->destroy_lines();

    // Row 0 is expected empty: it was full and is cleared, and nothing lies above it to take its
    // place.
    std::vector<std::string> expected(kRows, "..........");
    expected[1] = "1....2...."; // row 1 never moves
    expected[4] = "1.........";
    expected[5] = "1........."; // rows 2 and 3 moved down twice
    EXPECT_EQ(well_rows(*p, 0), expected);
    EXPECT_EQ(p->lines, 3);
    // The price of three one-colour rows at once. The colour is compared within a row only, so row
    // 0 in colour 1 counts together with rows 20 and 21 in colour 0.
    EXPECT_EQ(p->score, 1600);
}

TEST(DestroyLines, RaisesTheLevelAtTheTenthLine)
{
    REQUIRE_RESOURCES();
    // The level rises when the count reaches or passes a multiple of ten: 7 + 2 = 9 does not, 8 +
    // 2 = 10 and 9 + 2 = 11 do. The first number in a sum is the bonus for the new level, the
    // second the row points.
    const struct {
        int lines_before;
        int rows;
        int level_after;
        int score;
    } cases[] = {
        {7, 2, 1, 300},
        {8, 2, 2, 200 + 300},
        {9, 2, 2, 200 + 300},
        {19, 1, 3, 300 + 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines_before);
        auto p = empty_game();
        p->lines = c.lines_before;
        p->level = (c.lines_before / 10) + 1;
        const int level_before = p->level;
        p->fall_interval = 224 - 16 * level_before;
        // Columns 1 to 9 already hold several colours, so these rows are mixed whatever colour the
        // stone has.
        std::vector<std::string> rows(c.rows, "@123412341");
        // Pads the well to four rows so that the upright stone always fills rows 18 to 21, however
        // many of them are full.
        rows.insert(rows.begin(), 4 - c.rows, "@.........");
        set_well(*p, rows);
        int n = 0;
        for (int y = 18; y < kRows; ++y) {
            p->stone_pos[n++] = {0, y};
        }
        p->destroy_lines();
        EXPECT_EQ(p->lines, c.lines_before + c.rows);
        EXPECT_EQ(p->level, c.level_after);
        EXPECT_EQ(p->score, c.score);
        EXPECT_EQ(p->fall_interval, 224 - 16 * c.level_after);
    }
}

TEST(NextLevel, BonusesPaceAndTheShownLevelStopAtTwelve)
{
    REQUIRE_RESOURCES();
    auto p = empty_game();
    // Starting below level 1 lets the first call reach it, so all twelve steps of the pace are
    // checked from 224 down.
    p->level = 0;
    p->fall_interval = 224;
    const int intervals[] = {208, 192, 176, 160, 144, 128, 112, 96, 80, 64, 48, 32};
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE(level);
        p->next_level();
        EXPECT_EQ(p->level, level);
        EXPECT_EQ(p->fall_interval, intervals[level - 1]);
    }
    // The sum of 100 times the level for levels 2 to 12, which is 77 x 100; reaching level 1 adds
    // nothing.
    EXPECT_EQ(p->score, 7700);
    // Keeps the two digits of level 12, at x 67 and 82, for the comparison after the level has
    // gone on to 15.
    BITMAP* shown = create_bitmap(30, 20);
    blit(screen, shown, 67, 173, 0, 0, 30, 20);
    for (int level = 13; level <= 15; ++level) {
        p->next_level();
        EXPECT_EQ(p->level, level);
    }
    EXPECT_EQ(p->fall_interval, 32);
    EXPECT_EQ(p->score, 7700);
    EXPECT_TRUE(same_pixels(shown, 0, 0, screen, 67, 173, 30, 20)) << "still shows 12";
    destroy_bitmap(shown);
}

TEST(AdvanceClock, SecondsWrapAfterFiftyNine)
{
    const struct {
        int minutes, seconds, next_minutes, next_seconds;
    } cases[] = {
        {0, 0, 0, 1}, {0, 58, 0, 59}, {0, 59, 1, 0}, {1, 0, 1, 1}, {9, 59, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << ":" << c.seconds);
        // advance_clock changes its arguments in place, so it works on copies and the table stays
        // as it is.
        int minutes = c.minutes;
        int seconds = c.seconds;
        advance_clock(minutes, seconds);
        EXPECT_EQ(minutes, c.next_minutes);
        EXPECT_EQ(seconds, c.next_seconds);
    }
}
