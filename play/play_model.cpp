// play/play_model.cpp: the rules of the well, the stones and the counters.
#include "play/play_model.h"

#include "play/stone_tables.h"

PlayModel::PlayModel()
{
    for (int k = 0; k < 7; ++k) {
        for (int r = 0; r < 4; ++r) {
            for (int i = 0; i < 4; ++i) {
                stone_shapes[k][r][i] = kStoneShapes[k][r][i];
            }
            stone_pivots[k][r] = kStonePivots[k][r];
        }
    }
}

void PlayModel::draw_next()
{
    next_stone = random.next() % 7;
    next_colour = random.next() % 5;
    drawn.push_back(stone_code(next_stone, next_colour));
}

void PlayModel::create_stone()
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

void PlayModel::create_next_stone()
{
    empty_next_field();
    const Point& offset = kPreviewPlaces[next_stone].offset;
    for (const Point& block : stone_shapes[next_stone][0]) {
        fill_next_field(offset.x + block.x, offset.y + block.y, next_colour);
    }
}

uint32_t PlayModel::well_check() const
{
    // FNV-1a over the cells, column by column.
    uint32_t h = 2166136261u;
    const auto add = [&h](int value) { h = (h ^ static_cast<uint32_t>(value & 0xFF)) * 16777619u; };
    for (int x = 0; x < kColumns; ++x) {
        for (int y = 0; y < kRows; ++y) {
            add(fields[x][y]);
            add(field_colours[x][y]);
        }
    }
    add(stone);
    add(rotation);
    add(colour);
    return h;
}

void PlayModel::new_stone()
{
    landed.push_back(static_cast<uint8_t>(well_check() & 0xFF));
    rotation = 0;
    stone = next_stone;
    colour = next_colour;
    draw_next();
    create_stone();
    create_next_stone();
}

// The one redraw behind the three moves and the turn. Every block is cleared before any is set,
// so the cells the stone keeps end up in state 2, and all are erased before any is drawn again.
void PlayModel::place_stone(const Point (&cells)[4])
{
    for (const Point& c : stone_pos) {
        empty_field(c.x, c.y);
        fields[c.x][c.y] = kEmpty;
    }
    for (int i = 0; i < 4; ++i) {
        stone_pos[i] = cells[i];
        fields[cells[i].x][cells[i].y] = kFalling;
    }
    const Point& to_pivot = stone_pivots[stone][rotation];
    pivot = {stone_pos[0].x + to_pivot.x, stone_pos[0].y + to_pivot.y};
    for (const Point& c : stone_pos) {
        fill_field(c.x, c.y, colour);
    }
}

void PlayModel::move_stone(Point step)
{
    Point cells[4];
    for (int i = 0; i < 4; ++i) {
        cells[i] = {stone_pos[i].x + step.x, stone_pos[i].y + step.y};
    }
    place_stone(cells);
}

void PlayModel::stone_fall()
{
    move_stone(move_step(kFall));
}

void PlayModel::stone_left()
{
    move_stone(move_step(kLeft));
}

void PlayModel::stone_right()
{
    move_stone(move_step(kRight));
}

void PlayModel::stone_rotate()
{
    rotation = next_rotation(rotation);
    Point cells[4];
    for (int i = 0; i < 4; ++i) {
        cells[i] = {pivot.x + stone_shapes[stone][rotation][i].x,
                    pivot.y + stone_shapes[stone][rotation][i].y};
    }
    // The turn is about the pivot, so placing the stone finds the same pivot again; there is no
    // shifting away from walls or blocks.
    place_stone(cells);
}

int PlayModel::check_collision(int mode)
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

int PlayModel::line_is_full(int row)
{
    return row_full(fields, row) ? 1 : 0;
}

void PlayModel::destroy_lines()
{
    for (const Point& c : stone_pos) {
        fields[c.x][c.y] = kSettled;
        field_colours[c.x][c.y] = colour;
    }

    int single_colour_rows = 0;
    int mixed_rows = 0;
    // Clearing row y changes only rows 0..y, which the scan has passed and which hold no full
    // row, so one pass from the top finds every full row.
    for (int y = 0; y < kRows; ++y) {
        if (line_is_full(y) == 0) {
            continue;
        }
        ++lines;
        set_lines();
        // The level rises at the very row that makes the tenth line, before the row points.
        if (lines % 10 == 0) {
            next_level();
        }

        const int row_colour = field_colours[0][y];
        bool single_colour = true;
        for (int x = 0; x < kColumns; ++x) {
            empty_field(x, y);
            if (field_colours[x][y] != row_colour) {
                single_colour = false;
            }
            fields[x][y] = kEmpty;
            field_colours[x][y] = kNoColour;
        }

        // Rows 0 and 1 never move: blocks settled in the hidden rows stay there. An empty cell
        // is passed over, as the cell below it has been emptied already.
        for (int n = y - 1; n >= kFirstVisibleRow; --n) {
            for (int x = 0; x < kColumns; ++x) {
                if (fields[x][n] == kEmpty) {
                    continue;
                }
                fields[x][n + 1] = kSettled;
                fields[x][n] = kEmpty;
                empty_field(x, n);
                fill_field(x, n + 1, field_colours[x][n]);
                field_colours[x][n + 1] = field_colours[x][n];
                field_colours[x][n] = kNoColour;
            }
        }

        if (single_colour) {
            ++single_colour_rows;
        } else {
            ++mixed_rows;
        }
    }

    if (single_colour_rows > 0) {
        set_score(row_points(single_colour_rows, true));
    }
    if (mixed_rows > 0) {
        set_score(row_points(mixed_rows, false));
    }
}

void PlayModel::new_play(unsigned stones_seed)
{
    seed = stones_seed;
    random.seed(stones_seed);
    drawn.clear();
    landed.clear();
    stone = random.next() % 7;
    colour = random.next() % 5;
    drawn.push_back(stone_code(stone, colour));
    rotation = 0;
    draw_next();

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
    show_best_score();
    set_time();
    set_lines();
    next_level();
    create_stone();
    create_next_stone();
}

void PlayModel::set_score(int points)
{
    score += points;
    show_score();
}

void PlayModel::set_lines()
{
    show_lines();
}

void PlayModel::set_time()
{
    advance_clock(minutes, seconds);
    show_time();
}

void PlayModel::next_level()
{
    ++level;
    // From level 13 on the level still counts, but the pace, the bonus and the number shown stay.
    if (level > kLastLevel) {
        return;
    }
    if (level_bonus(level) > 0) {
        set_score(level_bonus(level));
    }
    fall_interval -= kFallIntervalStep;
    show_level();
}
