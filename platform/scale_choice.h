// platform/scale_choice.h: the window's whole scale, chosen from the monitors' sizes or the
// environment; no window is needed to choose it.
#pragma once

#include "platform/monitor_layout.h"

#include <vector>

// The largest whole scale s at which a 400s x 500s window, with its frame, a title bar and a
// desktop panel beside it, fits a monitor of width x height; 1 when not even that fits.
int fitting_scale(int width, int height);

// The monitor under the pointer at (pointer_x, pointer_y), where the desktop opens a new window;
// fallback_monitor when the pointer is on none. Null when no monitor is known.
const Monitor* monitor_for_pointer(const std::vector<Monitor>& monitors, int pointer_x,
                                   int pointer_y);

// The scale for monitor_for_pointer's monitor; 1 when no monitor is known.
int scale_for_monitors(const std::vector<Monitor>& monitors, int pointer_x, int pointer_y);

// BRONDEL_SCALE's value as a scale from 1 to kMaxScale, or 0 when it is unset or not such a
// whole number.
int scale_from_environment(const char* value);
