// platform/wake.cpp: the condition every wait sleeps on, and its wake.
#include "platform/wake.h"

#include <condition_variable>
#include <mutex>

namespace
{

// Orders every wake after the sleeper's last test of its condition. Never destroyed: the
// connection watcher's thread may still wake the waits while exit() runs the destructors.
std::mutex& wait_mutex = *new std::mutex;
std::condition_variable& wait_signal = *new std::condition_variable;

} // namespace

void wake_waits()
{
    // Passing through the lock orders the wake after the sleeper's last test of its condition,
    // so a sleeper that has just found nothing to do is already waiting and gets it.
    {
        std::lock_guard<std::mutex> lock(wait_mutex);
    }
    wait_signal.notify_all();
}

bool sleep_until_woken(std::chrono::steady_clock::time_point end, const std::function<bool()>& done)
{
    std::unique_lock<std::mutex> lock(wait_mutex);
    return wait_signal.wait_until(lock, end, done);
}
