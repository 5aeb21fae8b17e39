// platform/window_place.h: the window kept on the monitor its scale was chosen for.
#pragma once

#include "platform/window_scale.h"

// A window's top-left corner on the X screen, in physical pixels.
struct WindowSpot {
    int x, y;
};

// Where a window of width x height stands centred on monitor m. The room left above it holds the
// frame's title bar, as fitting_scale leaves room for one; a window larger than the monitor starts
// at the monitor's top left instead, so that its title bar can still be reached.
WindowSpot spot_on_monitor(const Monitor& m, int width, int height);

// Whether a window of width x height at (x, y) lies wholly on monitor m.
bool lies_on(const Monitor& m, int x, int y, int width, int height);

// Once the window is shown: a window manager places a new window by rules of its own, and may put
// it on another monitor than the one whose size chose the scale, even partly off every monitor.
// Where the window does not lie wholly on m, it is moved to spot_on_monitor, and its size hints
// mark that position as the program's own (PPosition, USPosition), which window managers keep. A
// window that already lies on m is left where its window manager put it.
void place_window(const Monitor& m, int width, int height);
