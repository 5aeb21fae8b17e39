// platform/window_scale.h: the window enlarged by a whole factor on large and high-density screens.
#pragma once

#include "platform/scale_choice.h"

// Opens the 16-bit game window, enlarged by BRONDEL_SCALE or else by the scale that fits the
// monitor; a larger window that cannot be opened gives way to the plain 400 x 500 one. At a scale
// above 1 the game goes on drawing a 400 x 500 picture, `screen`, and show_picture() puts it into
// the window. The result is set_gfx_mode's: 0 when the window is open.
int open_game_window();

// The scale the window was opened at; 1 before it is opened.
int window_scale();

// Called whenever the game is about to wait (a key wait, a rest, the play loop's sleep, a step of
// the fade): shows what the game has drawn since the last call, every pixel as an s x s square.
// Does nothing at scale 1, where the game draws straight into the window.
void show_picture();
