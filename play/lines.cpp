// play/lines.cpp: settling a landed stone, clearing full rows and the row points.
#include "play/play.h"

#include "play/rules.h"
#include "play/stone_tables.h"

int Play::line_is_full(int row)
{
    return row_full(fields, row) ? 1 : 0;
}

void Play::destroy_lines()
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
