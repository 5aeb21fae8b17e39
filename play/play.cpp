// play/play.cpp: the well and the stones: the drawing primitives, placing, previewing, moving,
// turning and the collision test, and the reset for a new game.
#include "play/play.h"

#include "base/resources.h"
#include "play/rules.h"
#include "play/stone_tables.h"

#include <allegro.h>

#include <cstdlib>
#include <ctime>

namespace
{

// Screen position of a cell's top-left corner; rows 0 and 1 lie above the visible well.
constexpr int cell_x(int x)
{
    return 166 + 20 * x;
}

constexpr int cell_y(int y)
{
    return 9 + 20 * y;
}

} // namespace

Play::Play() : Brondel()
{
    for (int c = 0; c < 5; ++c) {
        block_sources[c] = kBlockSources[c];
    }
    for (int k = 0; k < 7; ++k) {
        for (int r = 0; r < 4; ++r) {
            for (int i = 0; i < 4; ++i) {
                stone_shapes[k][r][i] = kStoneShapes[k][r][i];
            }
            stone_pivots[k][r] = kStonePivots[k][r];
        }
    }
}

void Play::fill_field(int x, int y, int colour)
{
    if (y < kFirstVisibleRow) {
        return;
    }
    const Point& source = block_sources[colour];
    blit(blocks, screen, source.x, source.y, cell_x(x), cell_y(y), 20, 20);
}

void Play::empty_field(int x, int y)
{
    blit(background_play, screen, cell_x(x), cell_y(y), cell_x(x), cell_y(y), 20, 20);
}

void Play::fill_next_field(int x, int y, int colour)
{
    const Point& origin = kPreviewPlaces[next_stone].origin;
    const Point& source = block_sources[colour];
    blit(blocks, screen, source.x, source.y, origin.x + 20 * x, origin.y + 20 * y, 20, 20);
}

void Play::empty_next_field()
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const int x = kPreviewCorner.x + 20 * j;
            const int y = kPreviewCorner.y + 20 * i;
            blit(background_play, screen, x, y, x, y, 20, 20);
        }
    }
}

void Play::create_stone()
{
    const Point start = start_pivot(stone);
    for (int i = 0; i < 4; ++i) {
        const int x = start.x + stone_shapes[stone][rotation][i].x;
        const int y = start.y + stone_shapes[stone][rotation][i].y;
        // The stone is entered and drawn whole even when it has no room: the loop ends the game
        // on lost, and the overlap is what the player sees.
        if (fields[x][y] == kSettled && lost == 0) {
            lost = 1;
        }
        fields[x][y] = kFalling;
        fill_field(x, y, colour);
        stone_pos[i] = {x, y};
    }
    pivot = {stone_pos[0].x + stone_pivots[stone][rotation].x,
             stone_pos[0].y + stone_pivots[stone][rotation].y};
}

void Play::create_next_stone()
{
    empty_next_field();
    const Point& offset = kPreviewPlaces[next_stone].offset;
    for (const Point& block : stone_shapes[next_stone][0]) {
        fill_next_field(offset.x + block.x, offset.y + block.y, next_colour);
    }
}

void Play::new_stone()
{
    rotation = 0;
    stone = next_stone;
    colour = next_colour;
    next_stone = std::rand() % 7;
    next_colour = std::rand() % 5;
    create_stone();
    create_next_stone();
}

namespace
{

// The one redraw behind the three moves and the turn. Every block is cleared before any is set,
// so the cells the stone keeps end up in state 2, and all are erased before any is drawn again.
void place_stone(Play& p, const Point (&cells)[4])
{
    for (const Point& c : p.stone_pos) {
        p.empty_field(c.x, c.y);
        p.fields[c.x][c.y] = kEmpty;
    }
    for (int i = 0; i < 4; ++i) {
        p.stone_pos[i] = cells[i];
        p.fields[cells[i].x][cells[i].y] = kFalling;
    }
    const Point& to_pivot = p.stone_pivots[p.stone][p.rotation];
    p.pivot = {p.stone_pos[0].x + to_pivot.x, p.stone_pos[0].y + to_pivot.y};
    for (const Point& c : p.stone_pos) {
        p.fill_field(c.x, c.y, p.colour);
    }
}

void move_stone(Play& p, Point step)
{
    Point cells[4];
    for (int i = 0; i < 4; ++i) {
        cells[i] = {p.stone_pos[i].x + step.x, p.stone_pos[i].y + step.y};
    }
    place_stone(p, cells);
}

} // namespace

void Play::stone_fall()
{
    move_stone(*this, move_step(kFall));
}

void Play::stone_left()
{
    move_stone(*this, move_step(kLeft));
}

void Play::stone_right()
{
    move_stone(*this, move_step(kRight));
}

void Play::stone_rotate()
{
    rotation = next_rotation(rotation);
    Point cells[4];
    for (int i = 0; i < 4; ++i) {
        cells[i] = {pivot.x + stone_shapes[stone][rotation][i].x,
                    pivot.y + stone_shapes[stone][rotation][i].y};
    }
    // The turn is about the pivot, so placing the stone finds the same pivot again; there is no
    // shifting away from walls or blocks.
    place_stone(*this, cells);
}

int Play::check_collision(int mode)
{
    Point targets[4];
    if (mode == kTurn) {
        const int r = next_rotation(rotation);
        for (int i = 0; i < 4; ++i) {
            targets[i] = {pivot.x + stone_shapes[stone][r][i].x,
                          pivot.y + stone_shapes[stone][r][i].y};
        }
    } else if (mode == kFall || mode == kLeft || mode == kRight) {
        const Point step = move_step(mode);
        for (int i = 0; i < 4; ++i) {
            targets[i] = {stone_pos[i].x + step.x, stone_pos[i].y + step.y};
        }
    } else {
        return 0;
    }
    return blocked(fields, targets) ? 1 : 0;
}

void Play::new_play()
{
    // Seeded by the second, so two games started within the same second get the same stones.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    stone = std::rand() % 7;
    colour = std::rand() % 5;
    rotation = 0;
    next_stone = std::rand() % 7;
    next_colour = std::rand() % 5;

    level = 0;
    lines = 0;
    score = 0;
    lost = 0;
    seconds = 0;
    minutes = 0;
    // next_level below takes it to level 1's 208.
    fall_interval = 224;

    for (int x = 0; x < kColumns; ++x) {
        for (int y = 0; y < kRows; ++y) {
            fields[x][y] = kEmpty;
            field_colours[x][y] = kNoColour;
        }
    }

    // The play screen's background already stands in the well, so only the counters, the stone
    // and the preview are drawn. set_time counts the first second before drawing: 0:01.
    set_score(0);
    set_best_score();
    set_time();
    set_lines();
    next_level();
    create_stone();
    create_next_stone();
}
