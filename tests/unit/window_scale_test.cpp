// tests/unit/window_scale_test.cpp: the window's scale from the monitors and from BRONDEL_SCALE,
// and its place on the monitor that chose it.
#include "platform/window_place.h"
#include "platform/scale_choice.h"

#include <gtest/gtest.h>

#include <vector>

// Checks how the window gets its size and place. The monitor under the pointer, or a fallback,
// gives the largest whole scale that fits; a text value can name a scale instead; and the window
// is then centred on a monitor, with a separate test of whether it lies wholly there. The cases
// are plain numbers in tables, so no display is opened, and many sit one pixel to either side of a
// limit.
TEST(WindowScale, FromTheMonitorUnderThePointer)
{
    // The values are left, top, width, height and whether it is the primary, with left and top in
    // coordinates shared by all the monitors.
    const Monitor hd{0, 0, 1920, 1080, true};
    const Monitor wuxga{0, 0, 1920, 1200, true};
    const Monitor qhd{0, 0, 2560, 1440, true};
    const Monitor uhd{0, 0, 3840, 2160, true};
    const struct {
        const char* what;
        std::vector<Monitor> monitors;
        // Shared coordinates as well: x 3000 lies on the right monitor, which covers 2560 to 4479.
        // In the last two cases (1000, 1300) is below the first monitor's 1080 rows and left of
        // the second's first column, 1920, so it is on neither.
        int pointer_x, pointer_y;
        int scale;
    } cases[] = {
        {"no monitor known", {}, 0, 0, 1},
        {"one 1920x1080: 1000 rows and a title bar and panel do not fit", {hd}, 10, 10, 1},
        {"one 1920x1200", {wuxga}, 10, 10, 2},
        {"one 2560x1440", {qhd}, 10, 10, 2},
        {"one 3840x2160", {uhd}, 10, 10, 4},
        {"a small one", {{0, 0, 1024, 768, true}}, 10, 10, 1},
        {"one smaller than the window itself", {{0, 0, 320, 240, true}}, 10, 10, 1},
        {"side by side, pointer on the large one",
         {qhd, {2560, 0, 1920, 1080, false}},
         100,
         100,
         2},
        {"side by side, pointer on the small one",
         {qhd, {2560, 0, 1920, 1080, false}},
         3000,
         500,
         1},
        {"stacked 1920x1080: not the screen's 2160 rows",
         {hd, {0, 1080, 1920, 1080, false}},
         500,
         1500,
         1},
        {"stacked 3840x2160", {uhd, {0, 2160, 3840, 2160, false}}, 500, 3000, 4},
        // A monitor's last column and row are its own, the next ones the next monitor's.
        {"on the first column of the right one", {qhd, {2560, 0, 1920, 1080, false}}, 2560, 10, 1},
        {"on the last column of the left one", {qhd, {2560, 0, 1920, 1080, false}}, 2559, 10, 2},
        {"on the first row of the lower one", {uhd, {0, 2160, 1920, 1080, false}}, 10, 2160, 1},
        {"on the last row of the upper one", {uhd, {0, 2160, 1920, 1080, false}}, 10, 2159, 4},
        {"pointer on none: the primary",
         {{0, 0, 1920, 1080, false}, {1920, 0, 2560, 1440, true}},
         1000,
         1300,
         2},
        {"pointer on none and no primary: the first",
         {{0, 0, 1920, 1080, false}, {1920, 0, 2560, 1440, false}},
         1000,
         1300,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scale_for_monitors(c.monitors, c.pointer_x, c.pointer_y), c.scale);
    }
}

TEST(WindowScale, FitsWithFrameTitleBarAndPanel)
{
    // Scale 2 needs 800 + 16 columns and 1000 + 40 + 48 rows; scale 3 needs 1216 x 1588.
    const struct {
        // The tighter direction decides. For 1215x4000 the width leaves 1199 columns after the
        // frame, one short of three times 400, so the scale is 2 although the height has room for
        // more.
        int width, height, scale;
    } cases[] = {
        {816, 1088, 2},
        {815, 1088, 1},
        {816, 1087, 1},
        {1216, 1588, 3},
        {1215, 4000, 2},
        {4000, 1587, 2},
        {100000, 100000, kMaxScale},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(fitting_scale(c.width, c.height), c.scale);
    }
}

TEST(WindowScale, EnvironmentValue)
{
    const struct {
        const char* value;
        // 0 means the value gives no scale. The whole text must be a number from 1 to 10, so "2x"
        // and "2.5" are refused outright, not read as 2, and "11" is not lowered to 10.
        int scale;
    } cases[] = {
        {nullptr, 0}, {"", 0},   {"1", 1},  {"2", 2},  {"10", 10}, {"11", 0},
        {"0", 0},     {"-2", 0}, {"2x", 0}, {"x2", 0}, {"2.5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        EXPECT_EQ(scale_from_environment(c.value), c.scale);
    }
}

TEST(WindowPlace, CentredOnTheChosenMonitor)
{
    // A 1920x1200 primary on the left, a 3840x2160 monitor to its right, a third below it.
    const Monitor left{0, 0, 1920, 1200, true};
    const Monitor right{1920, 0, 3840, 2160, false};
    const Monitor below{1920, 2160, 1280, 1024, false};
    const struct {
        const char* what;
        Monitor monitor;
        int width, height;
        // Half the spare room is added to the monitor's own corner: on the lower one x is 1920 +
        // (1280 - 400) / 2 = 2360 and y is 2160 + (1024 - 500) / 2 = 2422. Where there is no spare
        // room the corner itself is used, for each direction separately, so a 2400x500 window on
        // the left one starts at x 0 but y 350.
        WindowSpot spot;
    } cases[] = {
        {"scale 2 on the primary", left, 800, 1000, {560, 100}},
        {"scale 4 on the large one", right, 1600, 2000, {3040, 80}},
        {"plain on the one below", below, 400, 500, {2360, 2422}},
        {"larger than the monitor: from its top left", below, 1600, 2000, {1920, 2160}},
        {"wider only", left, 2400, 500, {0, 350}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowSpot spot = spot_on_monitor(c.monitor, c.width, c.height);
        EXPECT_EQ(spot.x, c.spot.x);
        EXPECT_EQ(spot.y, c.spot.y);
        // A window larger than the monitor in either direction cannot lie wholly on it, so those
        // cases check the spot alone.
        if (c.width <= c.monitor.width && c.height <= c.monitor.height) {
            EXPECT_TRUE(lies_on(c.monitor, spot.x, spot.y, c.width, c.height));
        }
    }
}

TEST(WindowPlace, LiesOnlyWhollyOnTheMonitor)
{
    const Monitor right{1920, 0, 3840, 2160, false};
    const struct {
        const char* what;
        // The monitor ends at column 5760 and row 2160, both exclusive. A 1600x2000 window
        // therefore fits up to x 4160 and y 160, and the last two cases are each one beyond.
        int x, y, width, height;
        bool on;
    } cases[] = {
        {"filling it exactly", 1920, 0, 3840, 2160, true},
        {"inside", 3000, 100, 1600, 2000, true},
        {"on the monitor to its left", 0, 20, 1600, 2000, false},
        {"across the edge between them", 1000, 20, 1600, 2000, false},
        {"one row below it", 3000, 161, 1600, 2000, false},
        {"one column past its right edge", 4161, 0, 1600, 2000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lies_on(right, c.x, c.y, c.width, c.height), c.on);
    }
}
