// play/play_screen.h: the play screen: the play clock, the game's start and its loop.
#pragma once

#include "base/screen.h"
#include "platform/notice.h"
#include "play/play.h"
#include "play/play_loop.h"
#include "play/replay.h"

// The well's twenty visible rows, where the pause panel goes.
constexpr PictureArea kWell = {cell_x(0), cell_y(kFirstVisibleRow), cell_x(kColumns) - cell_x(0),
                               cell_y(kRows) - cell_y(kFirstVisibleRow)};
// The next stone's square, dimmed with the well: a pause darkens what is in play, and the next
// stone is part of it.
constexpr PictureArea kNextBox = {34, 29, 80, 80};

// The ticks of 1/240 s since the game began, pauses included, read off the play clock; 0 outside
// a game. Nothing counts them in between, so no thread wakes 240 times a second to keep them; a
// sleeper works out the moment of the tick it waits for instead. Safe from any thread.
int count_ticks();

// The loop's sleep: until tick `until`, a play key's event or the close button, returning the tick
// it woke on. Tests replace it to see which ticks the loop sleeps to.
extern int (*wait_for_tick)(int until);

// The last game as it was played, for its replay; its result has no name until one is typed.
const Replay& last_game_replay();

// Starts the play clock, draws the play screen, resets the game and runs it.
Next init_play();

// Runs the game until it is lost or left, then hands over to the name entry or the menu.
Next start_play();

// What the last game's loop did, for the benchmark: its counts and the ticks it ran through.
struct PlayReport {
    PlayCounts counts;
    int first_tick = 0;   // the first tick a pass ran for
    int last_tick = 0;    // the last tick a pass ran for
    int paused_ticks = 0; // ticks that passed while the loop waited in a pause
    int missed_ticks = 0; // ticks of stretches the game did not run, not played
    int wakes = 0;        // times the loop woke to run passes
};

extern PlayReport last_play_report;
