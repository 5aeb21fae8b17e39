// platform/scale_choice.cpp: the window's whole scale from the monitors' sizes.
#include "platform/scale_choice.h"

#include <cstdlib>

namespace
{

// Room the desktop takes around a window: a border on either side, the title bar, and a panel
// along one edge of the monitor.
constexpr int kFrameWidth = 2 * 8;
constexpr int kTitleBarHeight = 40;
constexpr int kPanelHeight = 48;

bool contains(const Monitor& m, int x, int y)
{
    return x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height;
}

} // namespace

int fitting_scale(int width, int height)
{
    int s = 1;
    while (s < kMaxScale && kPictureWidth * (s + 1) + kFrameWidth <= width &&
           kPictureHeight * (s + 1) + kTitleBarHeight + kPanelHeight <= height) {
        ++s;
    }
    return s;
}

const Monitor* monitor_for_pointer(const std::vector<Monitor>& monitors, int pointer_x,
                                   int pointer_y)
{
    for (const Monitor& m : monitors) {
        if (contains(m, pointer_x, pointer_y)) {
            return &m;
        }
    }
    return fallback_monitor(monitors);
}

int scale_for_monitors(const std::vector<Monitor>& monitors, int pointer_x, int pointer_y)
{
    const Monitor* chosen = monitor_for_pointer(monitors, pointer_x, pointer_y);
    return chosen ? fitting_scale(chosen->width, chosen->height) : 1;
}

int scale_from_environment(const char* value)
{
    if (!value || !*value) {
        return 0;
    }
    char* end = nullptr;
    const long s = std::strtol(value, &end, 10);
    return *end == '\0' && s >= 1 && s <= kMaxScale ? static_cast<int>(s) : 0;
}
