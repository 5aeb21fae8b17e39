// platform/window_place.h: the window kept on the monitor its scale was chosen for.
#pragma once

#include "platform/monitor_layout.h"

// Before the library first shows the window (set_gfx_mode maps it, with no hook between its size
// hints and the map): the window is moved to spot_on_monitor(m, width, height), and the size hints
// the library then sets carry that place as the program's own (USPosition, PPosition), so the
// window manager maps it there and nowhere else, not even for a moment. Calling it again moves the
// place (a smaller window after a larger one failed); end_placement_before_map ends it once the
// window is mapped.
void place_window_before_map(const Monitor& m, int width, int height);
void end_placement_before_map();

// Once the window is shown: a window manager places a new window by rules of its own, and may put
// it on another monitor than the one whose size chose the scale, even partly off every monitor.
// Where the window does not lie wholly on m, it is moved to spot_on_monitor, and its size hints
// mark that position as the program's own (PPosition, USPosition), which window managers keep. A
// window that already lies on m is left where its window manager put it.
void place_window(const Monitor& m, int width, int height);
