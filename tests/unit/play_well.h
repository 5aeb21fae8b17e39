// tests/unit/play_well.h: wells written as text rows, for the game's tests.
#pragma once

#include "play/play.h"
#include "play/rules.h"
#include "play/stone_tables.h"

#include <memory>
#include <string>
#include <vector>

// A game at the start of level 1 with an empty well and no stone, set without drawing or
// seeding the random generator.
inline std::unique_ptr<Play> empty_game()
{
    auto p = std::make_unique<Play>();
    for (int x = 0; x < kColumns; ++x) {
        for (int y = 0; y < kRows; ++y) {
            p->fields[x][y] = kEmpty;
            p->field_colours[x][y] = kNoColour;
        }
    }
    p->next_stone = 1;
    p->next_colour = 0;
    p->stone = 1;
    p->colour = 0;
    p->rotation = 0;
    p->seconds = 0;
    p->minutes = 0;
    p->level = 1;
    p->lines = 0;
    p->score = 0;
    p->fall_interval = 208;
    p->lost = 0;
    return p;
}

// Fills the well from text rows whose last row is row 21: '.' is empty, '0'..'4' a settled block
// of that colour, '@' a cell of the falling stone.
inline void set_well(Play& p, const std::vector<std::string>& rows)
{
    const int top = kRows - static_cast<int>(rows.size());
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int x = 0; x < kColumns; ++x) {
            const char c = rows[r][x];
            if (c >= '0' && c <= '4') {
                p.fields[x][top + r] = kSettled;
                p.field_colours[x][top + r] = c - '0';
            } else if (c == '@') {
                p.fields[x][top + r] = kFalling;
            }
        }
    }
}

// Rows top..21 of the well: settled blocks as their colour digit, the falling stone as '@'.
inline std::vector<std::string> well_rows(const Play& p, int top)
{
    std::vector<std::string> rows;
    for (int y = top; y < kRows; ++y) {
        std::string row;
        for (int x = 0; x < kColumns; ++x) {
            const int state = p.fields[x][y];
            row += state == kSettled   ? static_cast<char>('0' + p.field_colours[x][y])
                   : state == kFalling ? '@'
                                       : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// Puts a stone into the well around pivot, as the moves leave it, without drawing.
inline void put_stone(Play& p, int kind, int rotation, Point pivot, int colour = 0)
{
    p.stone = kind;
    p.rotation = rotation;
    p.colour = colour;
    p.pivot = pivot;
    for (int i = 0; i < 4; ++i) {
        const Point& d = kStoneShapes[kind][rotation][i];
        p.stone_pos[i] = {pivot.x + d.x, pivot.y + d.y};
        p.fields[pivot.x + d.x][pivot.y + d.y] = kFalling;
    }
}
