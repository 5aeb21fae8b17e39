// play/play_timing.h: the rules of one pass of the play loop, driven tick by tick: the key
// windows and their stamps, the automatic fall, the clock, the pause key and the loss.
#pragma once

#include "play/play_input.h"
#include "play/play_model.h"
#include "platform/notice_text.h"

// What a pass leaves to the screen that runs it.
enum class PassEnd {
    go_on,  // the next tick's pass follows
    pause,  // wait for any key, then resume()
    escape, // play ends at once
    lost,   // the game-over animation, a key, and play ends
};

// The sound effects a pass asks for.
enum class Effect { new_level, landed, turned };

// How a loop fared, for the benchmark: windows and automatic falls it acted on.
struct PlayCounts {
    int windows = 0;     // passes on a multiple of 16
    int falls_due = 0;   // passes on a multiple of fall_interval
    int falls_held = 0;  // of those, held back by a soft drop within the last 15 ticks
    int falls_done = 0;  // automatic falls and landings made
    int clock_steps = 0; // calls of set_time
};

constexpr int kWindow = 16; // keys other than P are read once in 16 ticks

// The state of one game's loop. Every stamp is a tick of 1/240 s; a test of the form
// stamp + 15 < t first passes in the window after the one that set the stamp.
class PlayTiming
{
public:
    explicit PlayTiming(PlayModel& game);
    virtual ~PlayTiming() = default;
    PlayTiming(const PlayTiming&) = delete;
    PlayTiming& operator=(const PlayTiming&) = delete;

    // Told of each effect a pass asks for, only while effects_on; the view plays it.
    virtual void effect(Effect /*which*/) {}

    // The sound that opens a game.
    void announce_start();

    // One pass for tick t (t > 0): the pause keys in every pass, the other keys in windows
    // (t a multiple of 16), then the automatic fall and the clock.
    PassEnd pass(int t, const PlayKeys& keys);

    // After the pause's key wait; now is the tick the wait ended on.
    void resume(int now);

    // The next tick after done whose pass can act with these keys held: every tick while P is
    // held, else the next window (the automatic fall and the clock come in windows too). The
    // passes of the ticks between do nothing but bookkeeping, so they may run late, in order.
    int next_acting_tick(int done, const PlayKeys& keys) const;

    int last_drop = 0;   // the last downward step: soft drop, automatic fall, or a landing
    int last_shift = 0;  // the last attempt to move sideways
    int last_turn = 0;   // the last attempt to turn
    int pause_state = 0; // 0: P pauses; 1: a pause has just ended and P must re-arm first
    int last_pause = 0;  // when the last pause ended or P re-armed
    int last_clock = 0;  // the tick of the last set_time, or 0
    int announced_level = 1;
    // The presses of Left and Right whose first move has been made (their left_since and
    // right_since), or -1: a held sideways key moves once, then again only after shift_delay.
    int left_moved_for = -1;
    int right_moved_for = -1;
    int shift_delay = kShiftDelay; // the player's repeat delay, in ticks
    unsigned used_keys = 0;        // the keys the last pass acted on (PlayKey bits)
    // Whether the sound effects play; the screen sets it from the settings.
    bool effects_on = true;

    PlayCounts counts;

private:
    // The steps of a pass, in the order they run.
    bool pause_pressed(int t, const PlayKeys& keys);
    PassEnd window(int t, const PlayKeys& keys);
    void soft_drop(int t);
    void turn(int t);
    void shift(int t, const PlayKeys& keys);
    PassEnd automatic_fall(int t);
    void step_clock(int t);

    void land();

    PlayModel& game_;
};

// The end of a pause that began at tick paused_at and ended at resumed by the key of scancode
// ending (-1: unknown), for both the loop and its keys: the press that ended it acts only if its
// key is still held at the next key window, and P never does (it would pause again). After a lost
// focus every key held from before the pause counts as released: its release went to another
// window.
void end_pause(PlayTiming& loop, PlayInput& input, int paused_at, int resumed, bool focus_lost,
               int ending = -1);
