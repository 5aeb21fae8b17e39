// platform/monitor_layout.h: where the game's picture goes on the monitors, worked out without a
// window: its size, the monitor a window is on, the window's place there, and the full-screen
// layout.
#pragma once

#include <vector>

// Every screen is drawn into a picture of this size, whatever the window's scale.
constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 500;

// The largest whole scale the picture is shown at, in a window or on a whole monitor.
constexpr int kMaxScale = 10;

// A monitor's place and size on the X screen, in physical pixels.
struct Monitor {
    int x, y, width, height;
    bool primary;
};

// The monitor that stands in when no other is found for a window: the primary one, else the
// first. Null when no monitor is known.
const Monitor* fallback_monitor(const std::vector<Monitor>& monitors);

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

// Where the picture lies in a full-screen window of width x height: every pixel an s x s square,
// s the largest whole scale that fits (at least 1), the picture centred at (x, y) and the rest
// black.
struct FullScreenLayout {
    int scale, x, y;
};
FullScreenLayout full_screen_layout(int width, int height);

// The monitor that shows most of a window at (x, y) of width x height; fallback_monitor when it is
// on none.
const Monitor* monitor_of_window(const std::vector<Monitor>& monitors, int x, int y, int width,
                                 int height);
