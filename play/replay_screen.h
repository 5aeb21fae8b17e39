// play/replay_screen.h: a recorded game watched in the window.
#pragma once

#include "play/replay.h"

// Plays the replay on the play screen as it was played, with its sounds: P pauses, Right plays
// faster (2x, then 4x) and Left slower again, Escape leaves. At its end the well and the counters
// stand as the game left them, until a key. False when the window was closed.
bool watch_replay(const Replay& replay);
