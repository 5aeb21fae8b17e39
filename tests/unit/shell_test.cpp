// tests/unit/shell_test.cpp: the fade, the main menu's key steps and the screen loop.
#include "base/resources.h"
#include "platform/notice.h"
#include "shell/game.h"
#include "shell/globals.h"
#include "shell/menu.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <set>
#include <unistd.h>
#include <vector>

// Checks the shell's drawing and input code against the real global state: the fade, the menu's
// key handling, the screen loop, and the wrapping, shortening and panels used for notices. Most
// checks set up the global screen or key array, make one call, then compare pixels, text or the
// returned screen with a table of expected results. Because those globals outlive a test, the code
// clears or restores what it changed: held keys, the graphics driver, HOME. Tests that draw with
// loaded pictures start with REQUIRE_RESOURCES.
TEST(Brondel, ConstructedWithSoundOnAndTheGlyphTable)
{
    const Brondel b;
    EXPECT_EQ(b.sound_on, 1);
    int width = 0;
    for (const DigitGlyph& g : b.digit_glyphs) {
        width += g.width;
    }
    EXPECT_EQ(width, 124);
    // The table is indexed by digit, so a number's width is the sum of its digits' widths: glyph 1
    // plus glyph 0 gives 22.
    EXPECT_EQ(b.digit_glyphs[1].width + b.digit_glyphs[0].width, 22) << "the number 10";
}

namespace
{

// The fade waits for one retrace per frame, so a stand-in driver whose vsync notes the screen's
// red level sees every frame of the real loop: the level at retrace k is frame k - 1's.
struct RetraceWatch {
    // Static because the driver's vsync entry is a plain function pointer and carries no object;
    // whoever uses the list must clear it before each fade.
    static inline std::vector<int> reds;
    static void vsync() { reds.push_back(getr(getpixel(screen, 200, 250))); }
};

} // namespace

TEST(Brondel, FadeFrames)
{
    // The counts match the levels 255 - speed, 255 - 2 * speed and so on that stay above 0: speed
    // 5 gives 250 down to 5, which is 50 frames, and 16 gives 239 down to 15, which is 15. Speeds
    // of 0 and below are expected to behave like 16, and from 255 up no level is left.
    const struct {
        int speed, frames;
    } cases[] = {{5, 50}, {16, 15}, {0, 15}, {-3, 15}, {128, 1}, {254, 1}, {255, 0}, {400, 0}};
    // Value-initialised, so every entry but vsync is null: while the watcher is installed, nothing
    // else may be called through gfx_driver.
    GFX_DRIVER watcher{};
    watcher.vsync = RetraceWatch::vsync;
    GFX_DRIVER* const real = gfx_driver;
    gfx_driver = &watcher;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        clear_to_color(screen, makecol(255, 255, 255));
        RetraceWatch::reds.clear();
        brondel.highcolor_fade_out(c.speed);
        EXPECT_EQ(static_cast<int>(RetraceWatch::reds.size()), c.frames);
        // Each frame is darker than white and no brighter than the one before.
        for (std::size_t k = 1; k < RetraceWatch::reds.size(); ++k) {
            // Entry 0 is the white screen before the first frame, so checks start at entry 1. The
            // last frame has no retrace after it and is not in the list; a one-frame fade
            // therefore skips this loop.
            EXPECT_LT(RetraceWatch::reds[k], 255) << "frame " << k - 1;
            EXPECT_LE(RetraceWatch::reds[k], RetraceWatch::reds[k - 1]) << "frame " << k - 1;
        }
        EXPECT_EQ(getpixel(screen, 200, 250), 0);
    }
    // The watcher is a local, so the real driver must be back before the test returns. The loop
    // uses only EXPECT checks, which carry on after a failure and so still reach this line.
    gfx_driver = real;
}

// Speed 255 draws no intermediate frame, as the table above expects, so this tests the final
// blackening alone, at nine points that include x 0 and 399 and y 0 and 499.
TEST(Brondel, FadeEndsBlack)
{
    clear_to_color(screen, makecol(255, 255, 255));
    brondel.highcolor_fade_out(255);
    for (int y : {0, 250, 499}) {
        for (int x : {0, 200, 399}) {
            EXPECT_EQ(getpixel(screen, x, y), 0) << x << "," << y;
        }
    }
}

TEST(Menu, KeySteps)
{
    REQUIRE_RESOURCES();
    const struct {
        const char* what;
        int from;
        std::vector<int> keys;
        int to;
        bool hands_over;
        // Compared only when hands_over is true; the Screen::menu in the other rows is never
        // checked.
        Screen next;
    } cases[] = {
        {"down wraps", 4, {KEY_DOWN}, 0, false, Screen::menu},
        {"up wraps", 0, {KEY_UP}, 4, false, Screen::menu},
        {"other key", 2, {KEY_A}, 2, false, Screen::menu},
        {"keypad enter does not choose", 0, {KEY_ENTER_PAD}, 0, false, Screen::menu},
        {"enter on play", 0, {KEY_ENTER}, 0, true, Screen::play},
        {"space on highscores", 1, {KEY_SPACE}, 1, true, Screen::highscore},
        {"enter on credits", 2, {KEY_ENTER}, 2, true, Screen::credits},
        {"enter on settings", 3, {KEY_ENTER}, 3, true, Screen::settings},
        {"enter on exit", 4, {KEY_ENTER}, 4, true, Screen::quit},
        {"escape anywhere", 1, {KEY_ESC}, 1, true, Screen::quit},
        {"down and enter choose the new item", 1, {KEY_DOWN, KEY_ENTER}, 2, true, Screen::credits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        release_keys();
        menu.set_point(c.from);
        for (int k : c.keys) {
            // All of a case's keys are down before the single step. With down and enter held from
            // item 1, that one call must first move to 2 and then choose it, giving credits rather
            // than highscores.
            key[k] = 1;
        }
        int n = c.from;
        const std::optional<Next> next = menu_key_step(n);
        // The item is kept twice, in the caller's n, which the step updates by reference, and in
        // menu.point; both must end on the same item.
        EXPECT_EQ(n, c.to);
        EXPECT_EQ(menu.point, c.to);
        ASSERT_EQ(next.has_value(), c.hands_over);
        if (next) {
            EXPECT_EQ(next->screen, c.next);
        }
    }
    release_keys();
}

TEST(Menu, HighlightIsDrawnWhereItBelongs)
{
    REQUIRE_RESOURCES();
    clear_screen();
    menu.set_point(3);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Each item has two neighbouring pictures, plain at 2 * i and highlighted at 2 * i + 1.
        // With item 3 chosen the expected indices are 0, 2, 4, 7 and 8, and item 3's strip starts
        // at y = 139 + 150 = 289.
        BITMAP* shown = imenu[2 * i + (i == 3 ? 1 : 0)];
        EXPECT_TRUE(same_pixels(shown, 0, 0, screen, 0, 139 + 50 * i, 400, 50));
    }
}

namespace
{

// Drives the screens through menu -> credits -> menu round trips, watching the stack at each wait.
struct RoundTrips {
    static inline int waits = 0;
    static inline int limit = 0;
    // Starting from the opposite extremes makes the first observed frame set both bounds. They are
    // not reset between runs, so a later run can only widen the range.
    static inline std::uintptr_t lowest = UINTPTR_MAX;
    static inline std::uintptr_t highest = 0;

    static void observe()
    {
        // The observer's own frame address stands for the stack depth of the wait that called it.
        // If screens called one another instead of returning, it would move further with each
        // trip.
        const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        lowest = std::min(lowest, frame);
        highest = std::max(highest, frame);
        // Enter stays held: the menu (on credits) chooses credits, and credits goes back.
        if (++waits >= limit) {
            key[KEY_ENTER] = 0;
            key[KEY_ESC] = 1;
        }
    }
};

size_t heap_in_use()
{
    return mallinfo2().uordblks;
}

} // namespace

TEST(ScreenFlow, RoundTripsKeepStackAndHeapFlat)
{
    REQUIRE_RESOURCES();
    // BRONDEL_ROUND_TRIPS=10000 measures a long session; the default keeps the test quick.
    const char* env = std::getenv("BRONDEL_ROUND_TRIPS");
    // Text that is not a number gives 0, which makes the second limit 0, so that run's first wait
    // already switches to Escape.
    const int trips = env ? std::atoi(env) : 50;
    release_keys();
    key[KEY_ENTER] = 1;
    const ScopedKeyWaitObserver observer(RoundTrips::observe);

    // A warm-up of 20 waits, ten round trips, so that one-time allocations and the normal range of
    // stack depths are in the baseline taken below.
    RoundTrips::limit = 20;
    run_screens(Next{Screen::menu, 2});
    const std::uintptr_t spread = RoundTrips::highest - RoundTrips::lowest;
    const size_t heap = heap_in_use();

    // The first run ended with Enter released and Escape held. Without this swap back, the second
    // run would start with Escape down and quit from the menu.
    release_keys();
    key[KEY_ENTER] = 1;
    RoundTrips::waits = 0;
    // A round trip waits twice, once in the menu and once in credits.
    RoundTrips::limit = 2 * trips;
    run_screens(Next{Screen::menu, 2});
    release_keys();

    // Since the bounds carry over from the warm-up, an equal spread means no wait in the long run
    // lay outside the warm-up's range.
    EXPECT_EQ(RoundTrips::highest - RoundTrips::lowest, spread) << "stack grew";
    EXPECT_LE(heap_in_use(), heap + 4096) << "heap grew";
    RecordProperty("stack_spread_bytes", static_cast<int>(spread));
    std::printf("%d round trips: stack spread %zu bytes, heap in use %zu -> %zu bytes\n", trips,
                static_cast<size_t>(spread), heap, heap_in_use());
}

TEST(Notice, WrapsTextAndPaths)
{
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"fits", {"fits"}},
        {"Your result could not be stored", {"Your", "result", "could not", "be stored"}},
        {"/home/ada/.local/share/x.dat", {"/home/ada/", ".local/", "share/", "x.dat"}},
        {"abcdefghijkl", {"abcdefghij", "kl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Ten characters a line: "Your result" would be 11 and breaks, while "/home/ada/" is
        // exactly 10 and stays. Paths break after a slash, and a word too long for a line is cut
        // at the limit.
        EXPECT_EQ(wrap_text(c.text, 10), c.lines);
    }
}

TEST(Notice, APauseSaysWhyWhenThePlayerDidNotAskForIt)
{
    // Pressed in another window, a key does not reach the game: that pause must say so. A stretch
    // the game did not run must say why play stopped; the P key's pause has nothing to explain.
    const PanelWords lost = pause_words(PauseCause::focus_lost);
    const PanelWords missed = pause_words(PauseCause::missed_time);
    const PanelWords p_key = pause_words(PauseCause::key);
    EXPECT_EQ(lost.heading, p_key.heading);
    EXPECT_EQ(missed.heading, p_key.heading);
    EXPECT_NE(lost.key_line.find("in this window"), std::string::npos) << lost.key_line;
    // Must stop the test on failure, since the next line indexes the first paragraph.
    ASSERT_EQ(lost.paragraphs.size(), 1u);
    EXPECT_NE(lost.paragraphs[0].find("lost the keyboard"), std::string::npos);
    ASSERT_EQ(missed.paragraphs.size(), 1u);
    EXPECT_NE(missed.paragraphs[0].find("did not run"), std::string::npos);
    EXPECT_EQ(p_key.key_line.find("window"), std::string::npos) << p_key.key_line;
    // Together with the check above, this also keeps the word "window" out of the missed-time
    // panel's key line.
    EXPECT_EQ(missed.key_line, p_key.key_line);
    EXPECT_TRUE(p_key.paragraphs.empty());
}

TEST(Notice, WrapsByTheWidthOfEachCharacter)
{
    // A lettering where 'm' is three times as wide as the rest, and a UTF-8 letter counts once.
    const CharWidth widths = [](const std::string& c) { return c == "m" ? 3 : 1; };
    const struct {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"mmm aaa", 9, {"mmm", "aaa"}},
        {"aaaa aaaa", 9, {"aaaa aaaa"}},
        {"mmmm", 9, {"mmm", "m"}},
        {"\xc3\xa9\xc3\xa9\xc3\xa9 ab", 6, {"\xc3\xa9\xc3\xa9\xc3\xa9 ab"}},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 3, {"\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9"}},
        // A lone dash goes to the next line with the word before it, not at a line's end.
        {"There is an error in your highscore.dat - file.",
         41,
         {"There is an error in your", "highscore.dat - file."}},
        // Where the three do not fit one line, the break comes after the dash.
        {"aaaa - bbbb", 6, {"aaaa -", "bbbb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // In the 41-wide case "There is an error in your highscore.dat -" is exactly 41 and would
        // fit, yet the expected break comes before highscore.dat, so that the dash does not end
        // the line.
        EXPECT_EQ(wrap_text(c.text, c.width, widths), c.lines);
    }
}

TEST(Notice, ShortensALongPathInItsMiddle)
{
    std::string deep;
    while (deep.size() < 4000) {
        deep += "/folder" + std::to_string(deep.size());
    }
    // With "/a/b/" this makes 125 characters, fewer than three full lines of 42. The break after
    // the slash leaves "/a/b/" on its own line, though, and the name needs 42 + 42 + 36 more, so
    // four lines in all and the path must be shortened.
    const std::string long_name(120, 'n');
    const struct {
        const char* what;
        std::string path;
        std::string start; // the shortened path begins with this
        std::string end;   // and ends with this
    } cases[] = {
        {"a path that fits stays whole", "/home/ada/x.dat", "/home/ada/x.dat", "/home/ada/x.dat"},
        {"4,000 characters keep their start and the file's name", deep + "/highscore.dat",
         "/folder0/", "/highscore.dat"},
        {"a name longer than the room keeps its end", "/a/b/" + long_name, "...", "nnn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = shorten_path(c.path, 42, 3, [](const std::string&) { return 1; });
        EXPECT_LE(wrap_text(shown, 42).size(), 3u) << shown;
        EXPECT_EQ(shown.compare(0, c.start.size(), c.start), 0) << shown;
        // Without this, a result shorter than the expected end would make the subtraction below
        // wrap round and substr throw.
        ASSERT_GE(shown.size(), c.end.size());
        EXPECT_EQ(shown.substr(shown.size() - c.end.size()), c.end) << shown;
        if (wrap_text(c.path, 42).size() <= 3) {
            EXPECT_EQ(shown, c.path);
        } else {
            EXPECT_NE(shown.find("..."), std::string::npos) << shown;
        }
    }
}

// The panel's frame colour, as show_notice draws it.
int frame_colour()
{
    // Packed on each call because makecol depends on the current colour depth; the value can then
    // be compared directly with getpixel.
    return makecol(90, 101, 173);
}

TEST(Notice, APanelFitsThePictureWhateverItsText)
{
    REQUIRE_RESOURCES();
    std::string deep;
    while (deep.size() < 4000) {
        deep += "/folder" + std::to_string(deep.size());
    }
    const std::vector<std::string> many(80, "A paragraph that takes a line of its own.");
    const struct {
        const char* what;
        std::vector<std::string> paragraphs;
    } cases[] = {
        {"a path of 4,000 characters",
         {"Your result could not be stored in", deep + "/highscore.dat", "No room.", "Left."}},
        {"eighty paragraphs", many},
    };
    // The lettering is three bands with a one-pixel line around and between them. A height of 61
    // would give bands of 20, with letters in rows 1 to 19 and 41 to 59 for the first and third.
    const int band = (notice_font->h - 1) / 3;
    std::set<int> hint_colours;
    for (int y = 2 * band + 1; y < 3 * band; ++y) {
        for (int x = 0; x < notice_font->w; ++x) {
            hint_colours.insert(getpixel(notice_font, x, y));
        }
    }
    for (int y = 1; y < band; ++y) {
        for (int x = 0; x < notice_font->w; ++x) {
            hint_colours.erase(getpixel(notice_font, x, y));
        }
    }
    ASSERT_FALSE(hint_colours.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear_screen();
        show_notice("not saved", c.paragraphs);
        // Down the middle: the frame's top edge, then its bottom edge, both inside the picture.
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < screen->h; ++y) {
            if (getpixel(screen, 200, y) == frame_colour()) {
                // top keeps the first matching row while bottom moves on to the last. If no row
                // matches, both stay -1 and the check that top is above 0 fails.
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        EXPECT_GT(top, 0);
        EXPECT_LT(bottom, screen->h - 1);
        EXPECT_GT(bottom - top, 100);
        // The key line in its own colour, just above the bottom edge: a colour of the lettering's
        // third band that its text band does not have.
        bool hint = false;
        for (int y = bottom - 30; y < bottom; ++y) {
            for (int x = 100; x < 300; ++x) {
                hint = hint || hint_colours.count(getpixel(screen, x, y)) > 0;
            }
        }
        EXPECT_TRUE(hint);
    }
}

TEST(Notice, APauseShowsAndPutsThePictureBackExactly)
{
    REQUIRE_RESOURCES();
    BITMAP* before = create_bitmap(screen->w, screen->h);
    ASSERT_NE(before, nullptr);
    for (const PauseCause cause :
         {PauseCause::key, PauseCause::focus_lost, PauseCause::missed_time}) {
        SCOPED_TRACE(static_cast<int>(cause));
        draw_sprite(screen, background_play, 0, 0);
        // Puts one block inside the playing field, at column 4, row 10 of its 20-pixel cells, so
        // that the panel has more than plain background to put back.
        blit(blocks, screen, 20, 0, 166 + 80, 9 + 20 * 12, 20, 20);
        blit(screen, before, 0, 0, 0, 0, screen->w, screen->h);
        {
            // The panel draws when constructed and restores the picture when destroyed, so it
            // needs a name to live through the checks, and the inner braces to end it before the
            // final comparison.
            const PausePanel panel(cause, {166, 49, 200, 400}, {34, 29, 80, 80});
            EXPECT_FALSE(same_pixels(screen, 166, 49, before, 166, 49, 200, 400)) << "shown";
            EXPECT_FALSE(same_pixels(screen, 34, 29, before, 34, 29, 80, 80)) << "next dimmed";
            EXPECT_TRUE(same_pixels(screen, 0, 0, before, 0, 0, 400, 29)) << "above the boxes";
            EXPECT_TRUE(same_pixels(screen, 0, 109, before, 0, 109, 150, 391)) << "counters";
        }
        EXPECT_TRUE(same_pixels(screen, 0, 0, before, 0, 0, screen->w, screen->h));
    }
    destroy_bitmap(before);
}

TEST(Notice, ShowsTheFileALinkLeadsTo)
{
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    ASSERT_EQ(symlink("../elsewhere/./scores.dat", "linked.dat"), 0);
    const std::string parent = std::string(cwd).substr(0, std::string(cwd).rfind('/'));
    const char* home = std::getenv("HOME");
    // Copied because the pointer from getenv may no longer be valid after setenv.
    const std::string saved = home ? home : "";
    // With the parent folder as home, the link's ".." leads to "~" itself. For a working folder
    // /tmp/run, home is /tmp and plain.dat shows as ~/run/plain.dat.
    setenv("HOME", parent.c_str(), 1);
    EXPECT_EQ(shown_path("linked.dat"), "~/elsewhere/scores.dat");
    EXPECT_EQ(shown_path("plain.dat"), "~" + std::string(cwd).substr(parent.size()) + "/plain.dat");
    setenv("HOME", saved.c_str(), 1);
    // symlink fails on a name that already exists, so a link left here would stop the next run in
    // the same folder.
    unlink("linked.dat");
}
