// play/play.h: the running game: the well, the falling and the next stone, and the counters.
#pragma once

#include "base/brondel.h"
#include "play/rules.h"

#include <string>

// Cell (x, y) lies on the screen at (166 + 20 x, 9 + 20 y), 20 x 20 pixels. Each group of
// methods below names the file that defines it.
class Play : public Brondel
{
public:
    Play();

    // Drawing primitives of the play screen (straight onto screen, cell by cell): play/play.cpp.
    void fill_field(int x, int y, int colour);
    void empty_field(int x, int y);
    void fill_next_field(int x, int y, int colour);
    void empty_next_field();

    // Stones: play/play.cpp.
    void create_stone();
    void create_next_stone();
    void new_stone();
    void stone_fall();
    void stone_left();
    void stone_right();
    void stone_rotate();
    int check_collision(int mode); // 1 fall, 2 left, 3 right, 4 turn; 1 when blocked

    // Line clearing and scoring: play/lines.cpp.
    int line_is_full(int row);
    void destroy_lines();

    // A new game: play/play.cpp.
    void new_play();

    // Counters and levels: play/counters.cpp.
    void next_level();
    void set_time();
    void set_lines();
    void set_score(int points);

    // The game-over animation: play/game_over.cpp.
    void animate_lost();

    // The highscore table, and the best score beside the well: highscore/highscore_table.cpp.
    int is_highscore_valid();
    void set_best_score();
    int is_new_highscore();
    void output_highscore();

    int fields[10][22];          // [x][y]: 0 empty, 1 settled block, 2 block of the falling stone
    int field_colours[10][22];   // [x][y]: colour 0..4 of a settled block, 9 elsewhere
    Point block_sources[5];      // top-left corner of each colour's picture in blocks
    Point stone_shapes[7][4][4]; // [kind][rotation][block]: offset of the block from the pivot
    Point stone_pivots[7][4];    // [kind][rotation]: offset from block 0 to the pivot
    int next_stone;
    int next_colour;
    int stone;
    int colour;
    int rotation;
    Point stone_pos[4]; // cells of the falling stone's blocks, in the order of stone_shapes
    Point pivot;
    int seconds;
    int minutes;
    int level;
    int lines;
    int score;
    int fall_interval; // ticks of 1/240 s between two automatic falls
    int lost;          // 1 once a new stone was placed over a settled block
};

// Draws digits ('0'..'9') from the counters' strip erasbmp09_18px left to right, the first at
// (x, y). Each glyph covers its whole 15 x 20 cell, so the digit it replaces needs no erasing.
void draw_counter_digits(const std::string& digits, int x, int y);

// The game in play, and the result the highscore screens read after it.
extern Play play;
