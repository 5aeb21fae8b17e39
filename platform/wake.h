// platform/wake.h: the one condition every wait of the game sleeps on, and the wake that makes it
// look again.
#pragma once

#include <chrono>
#include <functional>

// Makes every sleeper test its condition again. Change the condition first, then call this: the
// sleeper then either sees the change or is already asleep and gets the wake. Safe from any thread.
void wake_waits();

// Sleeps until done() is true or end has passed, testing done() at every wake; true when done()
// was. The waits of platform/waits.h sleep here.
bool sleep_until_woken(std::chrono::steady_clock::time_point end,
                       const std::function<bool()>& done);
