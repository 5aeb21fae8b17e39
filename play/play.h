// play/play.h: the running game as the player sees it: the rules of play_model.h, drawn.
#pragma once

#include "base/brondel.h"
#include "play/play_model.h"
#include "play/rules.h"

#include <string>

// Where cell (x, y) of the well lies on the screen: (166 + 20 x, 9 + 20 y), 20 x 20 pixels; rows 0
// and 1 lie above the visible well.
constexpr int cell_x(int x)
{
    return 166 + 20 * x;
}

constexpr int cell_y(int y)
{
    return 9 + 20 * y;
}

// The view of the game: every change the rules tell is drawn straight onto screen, cell by cell.
// Each group of methods below names the file that defines it.
class Play : public Brondel, public PlayModel
{
public:
    Play();

    // Drawing primitives of the play screen: play/play.cpp.
    void fill_field(int x, int y, int colour) override;
    void empty_field(int x, int y) override;
    void fill_next_field(int x, int y, int colour) override;
    void empty_next_field() override;

    // The counters beside the well: play/counters.cpp.
    void show_score() override;
    void show_lines() override;
    void show_level() override;
    void show_time() override;
    void show_best_score() override { set_best_score(); }

    // A new game, its stones seeded by the second: play/play.cpp. Two games started within the
    // same second get the same stones.
    void new_play();
    using PlayModel::new_play;

    // The game-over animation: play/game_over.cpp.
    void animate_lost();

    // The highscore table, and the best score beside the well: highscore/highscore_table.cpp.
    int is_highscore_valid();
    void set_best_score();
    int is_new_highscore();
    void output_highscore();

    Point block_sources[5]; // top-left corner of each colour's picture in blocks
};

// Draws digits ('0'..'9') from the counters' strip erasbmp09_18px left to right, the first at
// (x, y). Each glyph covers its whole 15 x 20 cell, so the digit it replaces needs no erasing.
void draw_counter_digits(const std::string& digits, int x, int y);

// The game in play, and the result the highscore screens read after it.
extern Play play;
