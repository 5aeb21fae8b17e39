// platform/window_scale.h: the window enlarged by a whole factor on large and high-density screens.
#pragma once

// Opens the 16-bit game window on the monitor under the pointer, placed there before it is first
// shown (see place_window_before_map), enlarged by BRONDEL_SCALE or else by the scale that fits
// that monitor; a larger window that cannot be opened gives way to the plain 400 x 500 one. At
// every scale the game draws a 400 x 500 picture, `screen`, and show_picture() puts it into the
// window, so the window never shows a picture half drawn. The result is set_gfx_mode's: 0 when the
// window is open.
int open_game_window();

// The scale the window was opened at; 1 before it is opened.
int window_scale();

// Called whenever the game is about to wait (a key wait, a rest, the play loop's sleep, a step of
// the fade): shows what the game has drawn since the last call, every pixel as an s x s square.
// The one place that puts the game's picture into the window. Does nothing before the window is
// open, or where the game draws straight into it (no memory for its own picture).
void show_picture();
