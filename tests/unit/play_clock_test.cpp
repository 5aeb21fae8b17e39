// tests/unit/play_clock_test.cpp: the play clock's rate, read off a steady clock the test moves.
#include "play/play_clock.h"
#include "play/play_loop.h"
#include "tests/unit/headless.h"
#include "tests/unit/play_well.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{

using namespace std::chrono_literals;

PlayClock::Clock::time_point fake_now;

PlayClock::Clock::time_point read_fake()
{
    return fake_now;
}

// A clock started at the fake time, which the test then moves on.
struct FakeClock {
    PlayClock clock{read_fake};
    FakeClock()
    {
        fake_now = PlayClock::Clock::time_point(123456789ns);
        clock.start();
    }
    int ticks_after(PlayClock::Clock::duration d)
    {
        fake_now += d;
        return clock.ticks();
    }
};

} // namespace

TEST(PlayClock, Counts240TicksASecondRoundedDown)
{
    // A clock a few percent fast or slow is off by several ticks within a second, and by minutes
    // in a long game.
    const struct {
        PlayClock::Clock::duration after;
        int ticks;
    } cases[] = {
        {0ns, 0},       {4166666ns, 0}, // a tick is 4166666.67 ns
        {4166667ns, 1}, {1s - 1ns, 239},    {1s, 240},
        {10s, 2400},    {60s - 1ns, 14399}, {3600s, 864000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after.count());
        FakeClock f;
        EXPECT_EQ(f.ticks_after(c.after), c.ticks);
        EXPECT_EQ(f.clock.last(), c.ticks);
    }
}

TEST(PlayClock, ASleepOfMsUntilATickEndsInItAndNotBefore)
{
    FakeClock f;
    for (const int tick : {1, 2, 16, 17, 208, 240, 2401, 14400}) {
        SCOPED_TRACE(tick);
        const int ms = f.clock.ms_until(tick);
        ASSERT_GT(ms, 0);
        const auto start = fake_now;
        EXPECT_LT(f.ticks_after(std::chrono::milliseconds(ms - 1)), tick);
        fake_now = start;
        EXPECT_GE(f.ticks_after(std::chrono::milliseconds(ms)), tick);
        // From the tick on, there is nothing left to wait.
        EXPECT_LE(f.clock.ms_until(tick), 0);
    }
}

TEST(PlayClock, StoppedItReadsZeroAndStartsFromZeroAgain)
{
    FakeClock f;
    EXPECT_EQ(f.ticks_after(5s), 1200);
    f.clock.stop();
    EXPECT_EQ(f.ticks_after(5s), 0);
    f.clock.start();
    EXPECT_EQ(f.ticks_after(250ms), 60);
}

TEST(PlayClock, AMinuteOfTheSteadyClockShowsAMinuteOfPlay)
{
    REQUIRE_RESOURCES();
    std::unique_ptr<Play> game = empty_game();
    game->stone = 1;
    game->create_stone();
    // Nothing falls, so nothing but the clock acts.
    game->fall_interval = 1 << 30;
    PlayLoop loop(*game);
    FakeClock f;
    int done = 0;
    // The loop wakes every few milliseconds, at no fixed phase of the ticks, and plays each tick
    // the clock counted since.
    for (PlayClock::Clock::duration d = 0ns; d < 60s; d += 3700us) {
        const int now = f.ticks_after(3700us);
        while (done < now) {
            ASSERT_EQ(loop.pass(++done, PlayKeys{}), PassEnd::go_on);
        }
    }
    // 60.0 s into the game: the clock shows one minute, not 57 or 62 seconds.
    EXPECT_EQ(game->minutes * 60 + game->seconds, 60);
}

TEST(PlayClock, LateTicksUpToAQuarterOfASecondAreCaughtUpLongerOnesAreMissedTime)
{
    const struct {
        int due;
        int now;
        bool missed;
    } cases[] = {
        {100, 99, false},  // woken early, by a key
        {100, 100, false}, // on time
        {100, 160, false}, // 0.25 s late: a busy machine, caught up in order
        {100, 161, true},  // later than that: the game did not run
        {100, 100 + 240 * 30, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(missed_time(c.due, c.now), c.missed) << c.due << " " << c.now;
    }
}
