// play/play_clock.h: the play clock: ticks of 1/240 s since the game began, read off a steady
// clock when asked, so that no thread has to wake 240 times a second to count them.
#pragma once

#include "play/play_input.h"

#include <atomic>
#include <chrono>
#include <mutex>

// The longest run of late ticks the loop still plays, in order, when it wakes: a quarter of a
// second, far more than a busy machine keeps it waiting and far less than anything a player would
// call a pause. Anything longer is time the game did not run (a stopped process, a frozen
// desktop): it is not played, and play pauses instead.
constexpr int kLongestCatchUp = 60;

// True when the loop, asleep until tick due, wakes at tick now: later than it catches up.
constexpr bool missed_time(int due, int now)
{
    return now - due > kLongestCatchUp;
}

class PlayClock
{
public:
    using Clock = std::chrono::steady_clock;
    using Source = Clock::time_point (*)();

    static constexpr int kTicksPerSecond = ::kTicksPerSecond;

    // The steady clock; tests hand in one they move themselves.
    explicit PlayClock(Source now = Clock::now);

    // Tick 0 is now.
    void start();

    // Until the next start, ticks() reads 0: every way out of play ends here, so the next game's
    // ticks count from 0 again.
    void stop();

    // The ticks since start, rounded down, stored for last() and returned; 0 while stopped. Safe
    // from any thread: the lock keeps a reading on one thread from storing an older count over a
    // newer one, or a count over the 0 that ends play.
    int ticks();

    // What ticks() last returned.
    int last() const { return count_; }

    // Milliseconds from now until tick `until` begins, rounded up, so a sleep of that length
    // never ends before it.
    int ms_until(int until);

private:
    Source now_;
    std::mutex mutex_;
    Clock::time_point zero_;
    bool running_ = false;
    std::atomic<int> count_{0};
};
