// platform/monitor_layout.cpp: the picture's place on the monitors.
#include "platform/monitor_layout.h"

#include <algorithm>

// Plain integer arithmetic on rectangles, with no state kept between calls. The functions that
// pick a monitor return pointers into the caller's vector, so a result lasts only while that
// vector is unchanged.
const Monitor* fallback_monitor(const std::vector<Monitor>& monitors)
{
    for (const Monitor& m : monitors) {
        if (m.primary) {
            return &m;
        }
    }
    return monitors.empty() ? nullptr : &monitors.front();
}

WindowSpot spot_on_monitor(const Monitor& m, int width, int height)
{
    return {m.x + std::max(0, (m.width - width) / 2), m.y + std::max(0, (m.height - height) / 2)};
}

bool lies_on(const Monitor& m, int x, int y, int width, int height)
{
    return x >= m.x && y >= m.y && x + width <= m.x + m.width && y + height <= m.y + m.height;
}

FullScreenLayout full_screen_layout(int width, int height)
{
    // A 1920 x 1080 window gives min(4, 2) = 2 and offsets 560 and 40; a width of 300 still gives
    // scale 1, with x at -50.
    const int s =
        std::clamp(std::min(width / kPictureWidth, height / kPictureHeight), 1, kMaxScale);
    return {s, (width - kPictureWidth * s) / 2, (height - kPictureHeight * s) / 2};
}

const Monitor* monitor_of_window(const std::vector<Monitor>& monitors, int x, int y, int width,
                                 int height)
{
    const Monitor* chosen = nullptr;
    long most = 0;
    for (const Monitor& m : monitors) {
        const long w = std::min(x + width, m.x + m.width) - std::max(x, m.x);
        const long h = std::min(y + height, m.y + m.height) - std::max(y, m.y);
        // Both signs are tested because a monitor diagonally away gives two negative overlaps,
        // whose product is positive. Equal areas keep the earlier monitor.
        if (w > 0 && h > 0 && w * h > most) {
            most = w * h;
            chosen = &m;
        }
    }
    return chosen ? chosen : fallback_monitor(monitors);
}
