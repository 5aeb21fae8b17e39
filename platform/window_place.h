// platform/window_place.h: the window kept on the monitor its scale was chosen for.
#pragma once

#include "platform/monitor_layout.h"

// Once the window is shown: a window manager places a new window by rules of its own, and may put
// it on another monitor than the one whose size chose the scale, even partly off every monitor.
// Where the window does not lie wholly on m, it is moved to spot_on_monitor, and its size hints
// mark that position as the program's own (PPosition, USPosition), which window managers keep. A
// window that already lies on m is left where its window manager put it.
void place_window(const Monitor& m, int width, int height);
