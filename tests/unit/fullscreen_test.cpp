// tests/unit/fullscreen_test.cpp: where full screen puts the picture, on which monitor, and the
// file that keeps the choice.
#include "platform/monitor_layout.h"
#include "platform/screen_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Checks four pure steps of full screen from tables of cases: the scale and corner of the picture,
// the monitor chosen for a window, the path of the choice's file and the reading of its text. Each
// test loops over its own table and shares no state with the others. Expectations do not stop a
// loop, so one run reports all failing rows, and the trace set at the top of the loop body tells
// which row failed.
TEST(FullScreen, LargestWholeScaleThatFitsCentredOnBlack)
{
    // The picture is 400 x 500. At 1920 x 1080 the width allows 4 and the height 2, so the scale
    // is 2 and the corner (1920 - 800) / 2 = 560, (1080 - 1000) / 2 = 40. At 1200 x 1499 the odd
    // row left over is dropped: 499 / 2 gives 249.
    const struct {
        int width, height;
        FullScreenLayout layout;
    } cases[] = {
        {1920, 1080, {2, 560, 40}},
        {2560, 1440, {2, 880, 220}},
        {3840, 2160, {4, 1120, 80}},
        // Rows decide on a landscape monitor, columns on one turned upright.
        {1080, 1920, {2, 140, 460}},
        {1200, 1499, {2, 200, 249}},
        {1200, 1500, {3, 0, 0}},
        // Smaller than the picture itself: scale 1, the picture cut evenly on both sides.
        {320, 240, {1, -40, -130}},
        {100000,
         100000,
         {kMaxScale, (100000 - 400 * kMaxScale) / 2, (100000 - 500 * kMaxScale) / 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const FullScreenLayout l = full_screen_layout(c.width, c.height);
        EXPECT_EQ(l.scale, c.layout.scale);
        EXPECT_EQ(l.x, c.layout.x);
        EXPECT_EQ(l.y, c.layout.y);
    }
}

TEST(FullScreen, TheMonitorThatShowsMostOfTheWindow)
{
    // The two share the edge x = 1920. A window 400 wide at x = 1800 has 120 columns on the first
    // and 280 on the second; at 1600 it has 320 and 80.
    const std::vector<Monitor> side_by_side = {{0, 0, 1920, 1080, true},
                                               {1920, 0, 3840, 2160, false}};
    const struct {
        const char* what;
        std::vector<Monitor> monitors;
        int x, y;
        int chosen; // index, or -1 for none
    } cases[] = {
        {"no monitor known", {}, 0, 0, -1},
        {"wholly on the first", side_by_side, 100, 100, 0},
        {"wholly on the second", side_by_side, 2500, 100, 1},
        {"more on the second", side_by_side, 1800, 100, 1},
        {"more on the first", side_by_side, 1600, 100, 0},
        {"on none: the primary",
         {{0, 0, 1920, 1080, false}, {1920, 0, 1920, 1080, true}},
         0,
         5000,
         1},
        {"on none and no primary: the first",
         {{0, 0, 1920, 1080, false}, {1920, 0, 1920, 1080, false}},
         -1000,
         0,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Monitor* m = monitor_of_window(c.monitors, c.x, c.y, 400, 500);
        // The subtraction gives an index only because the result points into the vector passed in,
        // not to a copy.
        EXPECT_EQ(m ? m - c.monitors.data() : -1, c.chosen);
    }
}

// A relative or empty configuration folder falls back to .config under the home folder; with no
// absolute home either, the path is empty.
TEST(ScreenChoice, PathFollowsXdgConfigHomeOnlyWhenAbsolute)
{
    const struct {
        const char *config_home, *home, *path;
    } cases[] = {
        {nullptr, "/home/ann", "/home/ann/.config/brondel/screen"},
        {"", "/home/ann", "/home/ann/.config/brondel/screen"},
        {"/cfg", "/home/ann", "/cfg/brondel/screen"},
        {"cfg", "/home/ann", "/home/ann/.config/brondel/screen"},
        {"/cfg", nullptr, "/cfg/brondel/screen"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.config_home ? c.config_home : "(unset)") << " "
                                        << (c.home ? c.home : "(unset)"));
        EXPECT_EQ(screen_choice_path(c.config_home, c.home), c.path);
    }
}

TEST(ScreenChoice, OnlyTheGamesOwnTextsAreAChoice)
{
    // A std::string keeps its length, so the last case can hold a zero byte inside its 8 bytes.
    // Damaged text reads as not full screen.
    const struct {
        std::string text;
        bool full_screen, damaged;
    } cases[] = {
        {screen_choice_text(true), true, false},
        {screen_choice_text(false), false, false},
        {"full screen", false, true},
        {"full screen\n\n", false, true},
        {"FULL SCREEN\n", false, true},
        {"", false, true},
        {std::string("window\0\n", 8), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        // Starts false, so a damaged case passes only when the call sets it.
        bool damaged = false;
        EXPECT_EQ(read_screen_choice_text(c.text, damaged), c.full_screen);
        EXPECT_EQ(damaged, c.damaged);
    }
}
