// play/play_clock.cpp: the play clock.
#include "play/play_clock.h"

PlayClock::PlayClock(Source now) : now_(now) {}

void PlayClock::start()
{
    std::lock_guard<std::mutex> lock(mutex_);
    zero_ = now_();
    running_ = true;
    count_ = 0;
}

void PlayClock::stop()
{
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    count_ = 0;
}

int PlayClock::ticks()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) {
        count_ = static_cast<int>((now_() - zero_) * kTicksPerSecond / std::chrono::seconds(1));
    }
    return count_;
}

int PlayClock::ms_until(int until)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The first moment ticks() gives `until`: rounded up, as it rounds the ticks down.
    const Clock::duration at = Clock::duration(std::chrono::seconds(until));
    const auto due = zero_ + (at + Clock::duration(kTicksPerSecond - 1)) / kTicksPerSecond;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now_()).count());
}
