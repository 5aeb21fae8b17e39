// tests/unit/play_rules_test.cpp: stones in the well: placing, moving, turning and collisions.
#include "play/play.h"
#include "play/rules.h"
#include "play/stone_tables.h"
#include "tests/unit/headless.h"
#include "tests/unit/play_well.h"

#include <gtest/gtest.h>

namespace
{

// The invariants of a falling stone: its four cells and no other hold state 2, each block lies
// at pivot + its offset, and block 0 leads back to the pivot.
void expect_consistent(const Play& p)
{
    // Counting over the whole well finds a cell that a move left behind as falling; the checks of
    // the four blocks below would miss it.
    int falling = 0;
    for (int x = 0; x < kColumns; ++x) {
        for (int y = 0; y < kRows; ++y) {
            falling += p.fields[x][y] == kFalling ? 1 : 0;
        }
    }
    EXPECT_EQ(falling, 4);
    for (int i = 0; i < 4; ++i) {
        const Point& d = p.stone_shapes[p.stone][p.rotation][i];
        EXPECT_EQ(p.stone_pos[i].x, p.pivot.x + d.x) << "block " << i;
        EXPECT_EQ(p.stone_pos[i].y, p.pivot.y + d.y) << "block " << i;
        EXPECT_EQ(p.fields[p.stone_pos[i].x][p.stone_pos[i].y], kFalling);
    }
    // The offset from block 0 back to the pivot, so it must be the negative of block 0's own
    // offset in stone_shapes. The two tables have to be changed together.
    const Point& back = p.stone_pivots[p.stone][p.rotation];
    EXPECT_EQ(p.stone_pos[0].x + back.x, p.pivot.x);
    EXPECT_EQ(p.stone_pos[0].y + back.y, p.pivot.y);
}

} // namespace

TEST(Blocked, OnlyWallsFloorAndSettledCellsBlock)
{
    // A falling cell must not block, since the target of a move often overlaps the stone itself.
    // The cells outside the well, such as column 10 or row 22, have no field to look up and must
    // be refused by their coordinates.
    const struct {
        const char* what;
        std::vector<std::string> well; // rows 20 and 21
        Point cell;
        bool blocked;
    } cases[] = {
        {"free cell", {"..........", ".........."}, {4, 21}, false},
        {"settled cell", {"..........", "....1....."}, {4, 21}, true},
        {"the stone's own cell", {"..........", "....@....."}, {4, 21}, false},
        {"left of the well", {"..........", ".........."}, {-1, 21}, true},
        {"right of the well", {"..........", ".........."}, {10, 21}, true},
        {"below the floor", {"..........", ".........."}, {4, 22}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = empty_game();
        set_well(*p, c.well);
        // blocked takes all four cells of a stone. The other three lie in empty rows of column 0,
        // so the tested cell alone decides the answer.
        const Point cells[4] = {c.cell, {0, 5}, {0, 6}, {0, 7}};
        EXPECT_EQ(blocked(p->fields, cells), c.blocked);
    }
}

TEST(Rotation, CountsRoundAndTheTablesHoldFourOfEveryKind)
{
    EXPECT_EQ(next_rotation(0), 1);
    EXPECT_EQ(next_rotation(2), 3);
    // After the fourth form the count starts again at 0, which keeps it a valid index into the
    // shape tables.
    EXPECT_EQ(next_rotation(3), 0);
    // The square's four rotations are one and the same shape.
    for (int r = 1; r < 4; ++r) {
        for (int i = 0; i < 4; ++i) {
            // Compared block by block, so the order of the blocks has to agree between the
            // rotations too, not just the set of cells.
            EXPECT_EQ(kStoneShapes[1][r][i].x, kStoneShapes[1][0][i].x);
            EXPECT_EQ(kStoneShapes[1][r][i].y, kStoneShapes[1][0][i].y);
        }
    }
}

TEST(CreateStone, StartsEveryKindAtItsPlaceAndKeepsTheInvariantsThroughFourTurns)
{
    REQUIRE_RESOURCES();
    // The starting cells of each kind in block order.
    const Point starts[7][4] = {
        {{5, 2}, {4, 2}, {3, 2}, {6, 2}}, {{4, 3}, {5, 3}, {4, 2}, {5, 2}},
        {{4, 3}, {3, 3}, {4, 2}, {5, 2}}, {{4, 3}, {5, 3}, {3, 2}, {4, 2}},
        {{4, 3}, {3, 3}, {4, 2}, {5, 3}}, {{5, 3}, {4, 2}, {5, 2}, {3, 2}},
        {{3, 3}, {3, 2}, {4, 2}, {5, 2}},
    };
    for (int kind = 0; kind < 7; ++kind) {
        SCOPED_TRACE(kind);
        auto p = empty_game();
        p->stone = kind;
        p->create_stone();
        // The order matters: block 0 is the one that leads back to the pivot, and stone_pos keeps
        // the order of the shape table.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(p->stone_pos[i].x, starts[kind][i].x);
            EXPECT_EQ(p->stone_pos[i].y, starts[kind][i].y);
        }
        EXPECT_EQ(p->lost, 0);
        expect_consistent(*p);
        // Lower the stone so that every turn has room, then turn it round once.
        for (int i = 0; i < 8; ++i) {
            // Eight free rows are certain in an empty well: the lowest blocks start in row 2 or 3
            // and end in row 10 or 11, far above the floor at row 21.
            ASSERT_EQ(p->check_collision(kFall), 0);
            p->stone_fall();
        }
        // A turn changes the rotation and the blocks but never the pivot, so this copy must match
        // after every turn.
        const Point pivot = p->pivot;
        for (int turn = 1; turn <= 4; ++turn) {
            ASSERT_EQ(p->check_collision(kTurn), 0);
            p->stone_rotate();
            // The fourth turn brings the stone back to rotation 0, as 4 % 4 is 0.
            EXPECT_EQ(p->rotation, turn % 4);
            EXPECT_EQ(p->pivot.x, pivot.x);
            EXPECT_EQ(p->pivot.y, pivot.y);
            expect_consistent(*p);
        }
    }
}

TEST(CreateStone, OverSettledBlocksSetsLostAndIsStillEnteredWhole)
{
    REQUIRE_RESOURCES();
    auto p = empty_game();
    p->stone = 0; // cells (3..6, 2)
    // One of the stone's four cells is taken before it enters, which is enough to lose.
    p->fields[4][2] = kSettled;
    p->field_colours[4][2] = 3;
    p->create_stone();
    EXPECT_EQ(p->lost, 1);
    // Losing does not stop the stone from entering: it overwrites the settled cell (4, 2), so all
    // four of its cells hold kFalling.
    for (const Point& c : p->stone_pos) {
        EXPECT_EQ(p->fields[c.x][c.y], kFalling);
    }
}

TEST(CheckCollision, TurnsAreRefusedAtWallsAndSettledCellsWithoutShifting)
{
    REQUIRE_RESOURCES();
    // A turn that does not fit is refused, not pushed sideways. The straight stone lies flat from
    // two columns left of its pivot to one right of it: pivot 8 needs columns 6 to 9 and fits,
    // pivot 1 would need column -1 and pivot 9 column 10.
    const struct {
        const char* what;
        int kind;
        int rotation;
        Point pivot;
        // Set after the stone is placed. In the hidden row case the upright form covers rows 0 to
        // 3 of column 5, so a block at (5, 0) is in its way.
        Point settled; // {-1, -1} for none
        int blocked;
    } cases[] = {
        {"upright straight stone in column 0", 0, 1, {0, 10}, {-1, -1}, 1},
        {"upright straight stone in column 1", 0, 1, {1, 10}, {-1, -1}, 1},
        {"upright straight stone in column 9", 0, 1, {9, 10}, {-1, -1}, 1},
        {"upright straight stone in column 8", 0, 1, {8, 10}, {-1, -1}, 0},
        {"J in rotation 1 at the right wall", 5, 1, {9, 10}, {-1, -1}, 1},
        {"L in rotation 1 at the right wall", 6, 1, {9, 10}, {-1, -1}, 1},
        {"T in rotation 3 at the right wall", 4, 3, {9, 10}, {-1, -1}, 1},
        {"straight stone just placed stands up into the hidden rows", 0, 0, {5, 2}, {-1, -1}, 0},
        {"a settled block in a hidden row", 0, 0, {5, 2}, {5, 0}, 1},
        {"a settled block in the target", 4, 0, {4, 10}, {4, 11}, 1},
        {"T lying on the floor cannot stand up", 4, 0, {4, 21}, {-1, -1}, 1},
        {"square beside settled blocks", 1, 0, {0, 21}, {2, 21}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = empty_game();
        put_stone(*p, c.kind, c.rotation, c.pivot);
        if (c.settled.x >= 0) {
            p->fields[c.settled.x][c.settled.y] = kSettled;
            p->field_colours[c.settled.x][c.settled.y] = 2;
        }
        EXPECT_EQ(p->check_collision(kTurn), c.blocked);
        // A code that stands for no move is answered with 0, even where the turn itself is
        // blocked.
        EXPECT_EQ(p->check_collision(99), 0);
    }
}

TEST(CheckCollision, MovesAreBlockedByWallsFloorAndSettledCellsOnly)
{
    REQUIRE_RESOURCES();
    // The square covers its pivot column and the next one, and its pivot row and the one above. So
    // pivot column 8 already touches the right wall, and settled blocks in columns 3 and 6 shut in
    // a square at pivot column 4.
    const struct {
        const char* what;
        int kind;
        int rotation;
        Point pivot;
        std::vector<std::string> well; // bottom rows
        // 1 where the move is blocked. The three checks run in turn on one stone, so a check must
        // not move it.
        int fall, left, right;
    } cases[] = {
        // An upright straight stone falls, and moves, into its own cells.
        {"upright straight stone in the open", 0, 1, {4, 10}, {}, 0, 0, 0},
        {"a block in row 21", 1, 0, {4, 21}, {}, 1, 0, 0},
        {"directly above a settled block", 1, 0, {4, 20}, {".....2...."}, 1, 0, 0},
        {"at the left wall", 1, 0, {0, 15}, {}, 0, 1, 0},
        {"at the right wall", 1, 0, {8, 15}, {}, 0, 0, 1},
        {"beside settled blocks", 1, 0, {4, 21}, {"...3..4..."}, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = empty_game();
        set_well(*p, c.well);
        put_stone(*p, c.kind, c.rotation, c.pivot);
        EXPECT_EQ(p->check_collision(kFall), c.fall);
        EXPECT_EQ(p->check_collision(kLeft), c.left);
        EXPECT_EQ(p->check_collision(kRight), c.right);
    }
}

TEST(StoneMoves, StepTheWholeStoneAndKeepTheInvariants)
{
    REQUIRE_RESOURCES();
    auto p = empty_game();
    // One fall takes the pivot from row 6 to 7; two steps left and one right take it from column 4
    // to 3.
    put_stone(*p, 5, 0, {4, 6}, 3);
    p->stone_fall();
    p->stone_left();
    p->stone_left();
    p->stone_right();
    EXPECT_EQ(p->pivot.x, 3);
    EXPECT_EQ(p->pivot.y, 7);
    expect_consistent(*p);
    // well_rows starts at row 6 here, so its first two rows hold the whole stone. The pivot (3, 7)
    // is itself an empty cell: a pivot need not be one of the stone's blocks.
    EXPECT_EQ(well_rows(*p, 6)[0], "..@@@.....");
    EXPECT_EQ(well_rows(*p, 6)[1], "....@.....");
}
