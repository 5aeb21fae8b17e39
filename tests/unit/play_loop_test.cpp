// tests/unit/play_loop_test.cpp: the play loop's passes, driven tick by tick with scripted keys.
#include "base/brondel.h"
#include "base/resources.h"
#include "platform/waits.h"
#include "play/play_loop.h"
#include "play/play_screen.h"
#include "play/rules.h"
#include "tests/unit/headless.h"
#include "tests/unit/play_well.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> heard;

void hear(SAMPLE* sample, int frequency)
{
    const std::string name = sample == new_level     ? "new_level"
                             : sample == stonefallen ? "stonefallen"
                             : sample == stonemove   ? "stonemove"
                                                     : "?";
    heard.push_back(name + "@" + std::to_string(frequency));
}

// A game with a square standing at its starting place, and a loop that reports its sounds.
struct Game {
    std::unique_ptr<Play> play = empty_game();
    PlayLoop loop{*play};

    Game(int kind = 1)
    {
        heard.clear();
        play->stone = kind;
        play->next_stone = 1;
        play->create_stone();
        loop.sound = hear;
    }

    // Runs the passes for ticks from..to with the same keys held; stops at the first pass that
    // does not go on and returns how it ended and at which tick.
    std::pair<PassEnd, int> run(int from, int to, const PlayKeys& keys)
    {
        for (int t = from; t <= to; ++t) {
            const PassEnd end = loop.pass(t, keys);
            if (end != PassEnd::go_on) {
                return {end, t};
            }
        }
        return {PassEnd::go_on, to};
    }
};

PlayKeys held(const std::string& names)
{
    PlayKeys k;
    k.p = names.find('P') != std::string::npos;
    k.esc = names.find('E') != std::string::npos;
    k.up = names.find('U') != std::string::npos;
    k.space = names.find('S') != std::string::npos;
    k.left = names.find('L') != std::string::npos;
    k.right = names.find('R') != std::string::npos;
    k.down = names.find('D') != std::string::npos;
    return k;
}

} // namespace

TEST(PlayLoop, DownDropsOneRowPerWindowForAPointAndLandsWithoutOne)
{
    REQUIRE_RESOURCES();
    Game g; // the square starts with its lower blocks in row 3
    // From tick 1 to 288 there are 18 windows; the first drops at 16, as 0 + 15 < 16.
    g.run(1, 16 * 18, held("D"));
    EXPECT_EQ(g.play->pivot.y, 21);
    EXPECT_EQ(g.play->score, 18);
    // The next window lands it without a point, and a new stone enters.
    g.run(16 * 18 + 1, 16 * 19, held("D"));
    EXPECT_EQ(g.play->score, 18);
    EXPECT_EQ(g.play->fields[4][21], kSettled);
    EXPECT_EQ(g.play->pivot.y, 3);
    EXPECT_EQ(heard, std::vector<std::string>{"stonefallen@1000"});
}

TEST(PlayLoop, TheAutomaticFallComesEveryIntervalButNeverAfterADropInTheSameWindow)
{
    REQUIRE_RESOURCES();
    Game g;
    g.run(1, 207, held(""));
    EXPECT_EQ(g.play->pivot.y, 3);
    g.run(208, 208, held(""));
    EXPECT_EQ(g.play->pivot.y, 4);
    // At 416 Down acts first and the automatic fall of the same window holds back.
    g.run(209, 415, held(""));
    g.run(416, 416, held("D"));
    EXPECT_EQ(g.play->pivot.y, 5);
    EXPECT_EQ(g.loop.counts.falls_due, 2);
    EXPECT_EQ(g.loop.counts.falls_held, 1);
}

TEST(PlayLoop, SidewaysAndTurnsWaitForTheirStamps)
{
    REQUIRE_RESOURCES();
    const struct {
        const char* what;
        int kind;
        const char* keys;
        int to_tick;
        int pivot_x;
        int rotation;
        int sounds;
    } cases[] = {
        // Held from tick 0, a sideways key moves at 16, waits out its delay, then moves in every
        // window from 48 on.
        {"Left and Right held: only Left acts", 1, "LR", 64, 1, 0, 0},
        {"Left moves, waits, then moves a column a window", 1, "L", 64, 1, 0, 0},
        {"Right moves, waits, then moves a column a window", 1, "R", 64, 7, 0, 0},
        // The first turn comes once 0 + 34 < t, in the third window.
        {"Up turns every third window", 4, "U", 16 * 10, 4, 3, 3},
        {"Space turns like Up", 4, "S", 16 * 3, 4, 1, 1},
        {"the square turns in silence", 1, "U", 16 * 6, 4, 2, 0},
        {"Up and Left act in the same window", 4, "UL", 16 * 4, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g(c.kind);
        g.play->fall_interval = 10000; // no automatic fall in the way
        g.run(1, c.to_tick, held(c.keys));
        EXPECT_EQ(g.play->pivot.x, c.pivot_x);
        EXPECT_EQ(g.play->rotation, c.rotation);
        EXPECT_EQ(static_cast<int>(heard.size()), c.sounds);
    }
}

TEST(PlayLoop, ARefusedTurnStillWaitsItsTurn)
{
    REQUIRE_RESOURCES();
    Game g(4);
    g.play->fall_interval = 10000;
    g.play->fields[4][4] = kSettled; // the T's next form needs (4, 4)
    g.run(1, 48, held("U"));
    EXPECT_EQ(g.play->rotation, 0);
    EXPECT_EQ(g.loop.last_turn, 48);
    g.play->fields[4][4] = kEmpty;
    g.run(49, 95, held("U"));
    EXPECT_EQ(g.play->rotation, 0) << "not before the third window after the refusal";
    g.run(96, 96, held("U"));
    EXPECT_EQ(g.play->rotation, 1);
}

TEST(PlayLoop, PauseArmsRearmsAndEscapeEndsAtAWindow)
{
    REQUIRE_RESOURCES();
    Game g;
    // The first P pauses at once, in any pass after tick 20.
    EXPECT_EQ(g.run(5, 30, held("P")), std::make_pair(PassEnd::pause, 21));
    g.loop.resume(500);
    // Still held after the pause: the first P only re-arms, 16 ticks after the resume ...
    EXPECT_EQ(g.run(501, 516, held("P")), std::make_pair(PassEnd::go_on, 516));
    EXPECT_EQ(g.loop.pause_state, 0);
    EXPECT_EQ(g.loop.last_pause, 516);
    // ... and pauses when held for more than 20 ticks after the re-arm.
    EXPECT_EQ(g.run(517, 600, held("P")), std::make_pair(PassEnd::pause, 537));

    Game e;
    EXPECT_EQ(e.run(1, 100, held("E")), std::make_pair(PassEnd::escape, 16));
}

TEST(PlayLoop, ALostGameIsNoticedAtAWindowAfterTick180)
{
    REQUIRE_RESOURCES();
    Game g;
    g.play->lost = 1;
    EXPECT_EQ(g.run(1, 300, held("")), std::make_pair(PassEnd::lost, 192));
}

TEST(PlayLoop, ALossAfterAnAutomaticFallIsNoticedInTheSameTick)
{
    REQUIRE_RESOURCES();
    Game g; // the square in columns 4 and 5, rows 2 and 3; the next one is a square too
    g.play->fields[4][4] = kSettled;
    // The fall at 208 lands it, and the next square has no room. Held Down would score a point
    // in the next window if the loss waited for it.
    EXPECT_EQ(g.run(1, 208, held("")), std::make_pair(PassEnd::lost, 208));
    EXPECT_EQ(g.play->score, 0);
}

namespace
{

// Drives a PlayInput and the loop as the play screen does: the events of a tick reach the input
// before that tick's pass, and every pass forgets the presses it acted on. Events are written
// "18+L" (Left pressed at tick 18), "25-L" (released) or "40!" (a pause ends, as by a key; no
// pass runs while paused).
// Returns the ticks at which the loop acted on `which`.
std::vector<int> acted_at(Game& g, const std::string& events, unsigned which, int to)
{
    const std::string names = "PEUSLRD";
    std::istringstream in(events);
    std::vector<std::pair<int, std::string>> script;
    for (std::string e; in >> e;) {
        size_t end = 0;
        const int tick = std::stoi(e, &end);
        script.push_back({tick, e.substr(end)});
    }
    PlayInput input;
    std::vector<int> ticks;
    size_t next = 0;
    bool paused = false;
    for (int t = 1; t <= to; ++t) {
        for (; next < script.size() && script[next].first == t; ++next) {
            const std::string& what = script[next].second;
            if (what == "!") {
                g.loop.resume(t);
                input.resume();
                paused = false;
                continue;
            }
            const unsigned key = 1u << names.find(what.back());
            if (what[0] == '+') {
                input.press(key, t);
            } else {
                input.release(key);
            }
        }
        if (paused) {
            continue;
        }
        paused = g.loop.pass(t, input.keys()) == PassEnd::pause;
        input.used(g.loop.used_keys);
        if (g.loop.used_keys & which) {
            ticks.push_back(t);
        }
    }
    return ticks;
}

} // namespace

TEST(PlayLoop, TapsActOnceAndHeldSidewaysKeysRepeatAfterTheirDelay)
{
    REQUIRE_RESOURCES();
    const struct {
        const char* what;
        const char* events;
        unsigned key;
        std::vector<int> ticks;
    } cases[] = {
        // 7 ticks are 30 ms: pressed and released between the windows 16 and 32.
        {"a 30 ms Left tap acts in the next window", "18+L 25-L", kKeyLeft, {32}},
        {"a 30 ms Right tap", "18+R 25-R", kKeyRight, {32}},
        {"a 130 ms tap held over two windows moves once", "17+L 48-L", kKeyLeft, {32}},
        {"a tap released on the delay's last tick moves once", "20+R 63-R", kKeyRight, {32}},
        {"held 183 ms and more: a move in every window",
         "17+L 140-L",
         kKeyLeft,
         {32, 64, 80, 96, 112, 128}},
        {"two taps: each moves once", "18+L 25-L 70+L 80-L", kKeyLeft, {32, 80}},
        {"a Down tap drops once", "18+D 25-D", kKeyDown, {32}},
        // A turn waits for last_turn + 34 < t, the first from 0: the taps are kept until then.
        {"Up taps wait for the turn's stamp", "18+U 25-U 60+U 67-U", kKeyUp, {48, 96}},
        {"Space like Up", "18+S 25-S", kKeySpace, {48}},
        // The first P of a game pauses in any pass after tick 20.
        {"a P tap pauses in the next pass", "30+P 31-P", kKeyP, {30}},
        // The P that paused, held on through the pause, neither re-arms nor pauses again.
        {"P held through a pause acts again only when pressed again",
         "25+P 40! 90-P 100+P 101-P",
         kKeyP,
         {25, 100}},
        {"a key held when a pause ends acts as held", "10+L 20! 70-L", kKeyLeft, {16, 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g(4);
        g.play->fall_interval = 10000; // no automatic fall in the way
        EXPECT_EQ(acted_at(g, c.events, c.key, 150), c.ticks);
    }
}

TEST(PlayLoop, AHeldSidewaysKeyRepeatsAfterThePlayersDelay)
{
    REQUIRE_RESOURCES();
    const struct {
        const char* what;
        int delay;
        std::vector<int> ticks;
    } cases[] = {
        {"100 ms: again in the next window", 24, {32, 48, 64, 80, 96}},
        {"the game's own 183 ms", 44, {32, 64, 80, 96}},
        {"400 ms", 96, {32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g(4);
        g.play->fall_interval = 10000;
        g.loop.shift_delay = c.delay;
        EXPECT_EQ(acted_at(g, "17+R 100-R", kKeyRight, 150), c.ticks);
    }
}

TEST(PlayLoop, TheClockStepsOncePerSecondOfTicks)
{
    REQUIRE_RESOURCES();
    Game g;
    g.play->fall_interval = 10000;
    g.run(1, 240 * 3 - 1, held(""));
    EXPECT_EQ(g.play->seconds, 2);
    g.run(240 * 3, 240 * 3, held(""));
    EXPECT_EQ(g.play->seconds, 3);
    EXPECT_EQ(g.loop.counts.clock_steps, 3);
}

TEST(PlayLoop, ALandingSoundsTheNewLevelOncePerLevelUpToTwelve)
{
    REQUIRE_RESOURCES();
    const struct {
        const char* what;
        int lines_before;
        int full_rows;
        int level;
        int announced;
        int sound_on;
        const char* heard;
    } cases[] = {
        {"no rows", 3, 0, 1, 1, 1, "stonefallen@1000"},
        {"lines 8 to 10", 8, 2, 1, 1, 1, "new_level@1500"},
        {"lines 9 to 11 pass ten without ending on it", 9, 2, 1, 1, 1, "stonefallen@1000"},
        {"ending on 20 lines, level 3 not yet announced", 20, 0, 3, 2, 1, "new_level@1500"},
        {"ending on 20 lines, level 3 announced", 20, 0, 3, 3, 1, "stonefallen@1000"},
        {"lines 118 to 120 reach level 13", 118, 2, 12, 12, 1, "stonefallen@1000"},
        {"sound off", 8, 2, 1, 1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game g; // a square in columns 4 and 5, rows 2 and 3
        g.play->fall_interval = 10000;
        g.play->lines = c.lines_before;
        g.play->level = c.level;
        g.loop.announced_level = c.announced;
        g.loop.effects_on = c.sound_on == 1;
        for (int y = 21; y > 21 - c.full_rows; --y) {
            for (int x = 0; x < kColumns; ++x) {
                if (x != 4 && x != 5) {
                    g.play->fields[x][y] = kSettled;
                    g.play->field_colours[x][y] = 1;
                }
            }
        }
        // The square lands once, at the window after it reaches row 21.
        g.run(1, 16 * 19, held("D"));
        if (std::string(c.heard).empty()) {
            EXPECT_TRUE(heard.empty());
        } else {
            EXPECT_EQ(heard, std::vector<std::string>{c.heard});
        }
    }
}

TEST(PlayLoop, SleepsUntilTheNextWindowUnlessPIsHeld)
{
    auto play = empty_game();
    PlayLoop loop(*play);
    const struct {
        int done;
        const char* keys;
        int next;
    } cases[] = {
        {24, "", 32}, {31, "", 32}, {32, "", 48}, {32, "DLR", 48}, {24, "P", 25}, {32, "PD", 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << " " << c.keys);
        EXPECT_EQ(loop.next_acting_tick(c.done, held(c.keys)), c.next);
    }
}

TEST(PlayLoop, TheStartSoundGoesThroughTheSoundHook)
{
    REQUIRE_RESOURCES();
    for (const int sound_on : {1, 0}) {
        SCOPED_TRACE(sound_on);
        Game g;
        g.loop.effects_on = sound_on == 1;
        g.loop.announce_start();
        EXPECT_EQ(heard, sound_on == 1 ? std::vector<std::string>{"new_level@1500"}
                                       : std::vector<std::string>{});
    }
}

namespace
{

struct Sleep {
    int until, woke;
};
std::vector<Sleep> sleeps;

// The play loop's sleeps, each ending at its tick but the second, which a key pressed between two
// windows ends 11 ticks early; the fifth is ended by the close button.
int recorded_sleep(int until)
{
    const int woke = sleeps.size() == 1 ? until - 11 : until;
    sleeps.push_back({until, woke});
    if (sleeps.size() == 5) {
        request_close();
    }
    return woke;
}

} // namespace

TEST(PlayScreen, AfterAnEarlyWakeTheLoopSleepsToTheNextWindowNotAWindowLater)
{
    // Woken between two windows, the loop must not sleep a whole window's 16 ticks from there:
    // the moves of the next window would come up to 66 ms late.
    REQUIRE_RESOURCES();
    const FollowedKeyEvents events;
    const int sound_on = brondel.sound_on;
    brondel.sound_on = 0;
    sleeps.clear();
    int (*const real_sleep)(int) = wait_for_tick;
    wait_for_tick = recorded_sleep;
    EXPECT_EQ(init_play(), (Next{Screen::quit, 0}));
    wait_for_tick = real_sleep;
    brondel.sound_on = sound_on;
    ASSERT_EQ(sleeps.size(), 5u);
    for (std::size_t i = 1; i < sleeps.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "sleep " << i << " after a wake at " << sleeps[i - 1].woke);
        EXPECT_EQ(sleeps[i].until, (sleeps[i - 1].woke / 16 + 1) * 16);
    }
}
