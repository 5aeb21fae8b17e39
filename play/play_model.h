// play/play_model.h: the game as rules alone: the well, the falling and the next stone, the
// counters and the stones' random numbers. It draws and sounds nothing: each change it makes is
// told to the hooks below, which the play screen's view fills in and a proof leaves empty.
#pragma once

#include "play/rules.h"
#include "play/stone_random.h"

#include <cstdint>
#include <vector>

// The stones' kinds (0..6) and colours (0..4) as the game draws them, one byte each.
constexpr uint8_t stone_code(int kind, int colour)
{
    return static_cast<uint8_t>(kind * 5 + colour);
}

class PlayModel
{
public:
    PlayModel();
    virtual ~PlayModel() = default;
    PlayModel(const PlayModel&) = delete;
    PlayModel& operator=(const PlayModel&) = delete;

    // What the view follows, called as the rules change the well and the counters. fill_field and
    // empty_field are told of every cell the falling stone or a row's clearing changes, in order.
    virtual void fill_field(int /*x*/, int /*y*/, int /*colour*/) {}
    virtual void empty_field(int /*x*/, int /*y*/) {}
    virtual void fill_next_field(int /*x*/, int /*y*/, int /*colour*/) {}
    virtual void empty_next_field() {}
    virtual void show_score() {}
    virtual void show_lines() {}
    virtual void show_level() {}
    virtual void show_time() {}
    virtual void show_best_score() {}

    // Stones.
    void create_stone();
    void create_next_stone();
    void new_stone();
    void stone_fall();
    void stone_left();
    void stone_right();
    void stone_rotate();
    int check_collision(int mode); // 1 fall, 2 left, 3 right, 4 turn; 1 when blocked

    // Line clearing and scoring.
    int line_is_full(int row);
    void destroy_lines();

    // A new game whose stones come from this seed.
    void new_play(unsigned seed);

    // Counters and levels.
    void next_level();
    void set_time();
    void set_lines();
    void set_score(int points);

    int fields[10][22];          // [x][y]: 0 empty, 1 settled block, 2 block of the falling stone
    int field_colours[10][22];   // [x][y]: colour 0..4 of a settled block, 9 elsewhere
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

    // A check value of the well: every cell's state and colour, and the falling stone's kind, turn
    // and colour. Two wells that look alike to the player have the same one.
    uint32_t well_check() const;

    unsigned seed = 0;          // what new_play seeded the stones with
    std::vector<uint8_t> drawn; // every stone drawn since new_play, as stone_code gives it
    // For each stone landed, the low byte of the well's check value once its rows were cleared:
    // where each stone went, so that a game changed on the way is told from the one played.
    std::vector<uint8_t> landed;
    StoneRandom random;

private:
    void draw_next();
    void place_stone(const Point (&cells)[4]);
    void move_stone(Point step);
};
