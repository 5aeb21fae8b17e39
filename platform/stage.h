// platform/stage.h: the cover over the library's window that shows the game's picture enlarged, in
// full screen and in a window the window manager made larger than its own size.
//
// The cover is a black window of the library's window's size, on the game's own connection, with
// the picture's window at its centre; that window's background is a pixmap the enlarged picture
// is put into (through shared memory where the display is on this machine), so the server repaints
// it by itself. Leaving, the cover goes, and the library's window is there as it was.
#pragma once

struct BITMAP;

// Covers the library's window with a stage of width x height, the picture at the largest whole
// scale that fits it, in the same colours as the library's 16-bit window shows them; any stage
// before it goes. False, and no stage, where the display has neither 16 nor 24 bits a pixel or the
// picture cannot be made.
bool build_stage(int width, int height);

// Takes the stage away, if there is one.
void drop_stage();

// Whether a stage covers the window, and whether it is one of width x height.
bool stage_shown();
bool stage_is(int width, int height);
int stage_width();
int stage_height();

// With a stage, shows the w x h rectangle at (left, top) of the game's 400 x 500 16-bit picture on
// it, every pixel as a square of the stage's scale, and returns true; false without one.
bool show_on_stage(BITMAP* picture, int left, int top, int w, int h);
