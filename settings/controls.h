// settings/controls.h: the Controls screen: the play keys, bound one action at a time, and the
// delay before a held Left or Right repeats.
#pragma once

#include "base/screen.h"

#include <optional>

// Draws the Controls screen with its first action highlighted and runs it; leaving returns to the
// settings screen on its Controls item, having kept the keys in the player's keys file.
Next init_controls();

// One key step, after the wait: Up and Down choose an item; Enter on an action waits for its new
// keys (a second after the first, Escape for no more); Left and Right change the delay; Enter on
// the game's own keys restores them; Escape, or Enter on Back, leaves. point follows the highlight.
std::optional<Next> controls_key_step(int& point);

// Keeps the keys in the keys file when they changed on this visit; the player is told when that
// fails, and the keys stay in force until the program ends.
void save_controls();
