// platform/x_screen.cpp: the X screen's monitors, and the colours of a 16-bit window on it.
#include "platform/x_screen.h"

#include <allegro.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

std::vector<Monitor> list_monitors(Display* display)
{
    const Window root = DefaultRootWindow(display);
    std::vector<Monitor> monitors;
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (XRRQueryExtension(display, &event_base, &error_base) &&
        XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        XRRMonitorInfo* info = XRRGetMonitors(display, root, True, &count);
        for (int i = 0; i < count; ++i) {
            monitors.push_back(
                {info[i].x, info[i].y, info[i].width, info[i].height, info[i].primary != 0});
        }
        if (info) {
            XRRFreeMonitors(info);
        }
    }
    if (monitors.empty()) {
        const int number = DefaultScreen(display);
        monitors.push_back(
            {0, 0, DisplayWidth(display, number), DisplayHeight(display, number), true});
    }
    return monitors;
}

std::uint32_t window_colour(int c)
{
    // Green's top three bits come with red in the high byte, its low three with blue in the low.
    int green_high = (c >> 8 & 7) << 5;
    green_high += (green_high >= 68) + (green_high >= 160);
    int green_low = (c >> 5 & 7) << 2;
    green_low += green_low == 0x1c;
    return static_cast<std::uint32_t>(getr16(c) << 16 | (green_high + green_low) << 8 | getb16(c));
}
