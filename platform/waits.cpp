// platform/waits.cpp: the shared sleeps and the close button that cuts them short.
#include "platform/waits.h"

#include "platform/fullscreen.h"
#include "platform/wake.h"
#include "platform/window_scale.h"
#include "store/safe_file.h"

#include <allegro.h>

#include <atomic>
#include <chrono>

namespace
{

std::atomic<bool> close_requested{false};
std::atomic<bool> events_followed{false};

// Runs on the library's window thread: raise the flag, then wake whatever wait is in progress.
void on_close_button()
{
    close_requested = true;
    // Without the key events the screens wait in the library's own ureadkey, which only a key
    // ends.
    if (!events_followed) {
        simulate_ukeypress(0, 0);
    }
    wake_waits();
}

} // namespace

void sleep_until(bool (*ready)(), int limit_ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    for (;;) {
        // Every wait comes here, so this is where an enlarged window catches up with the drawing,
        // and where a switch to or from full screen is made, in the wait it was asked in.
        show_picture();
        const bool done = sleep_until_woken(
            end, [ready] { return close_requested.load() || ready() || screen_switch_pending(); });
        if (!done || close_requested || ready()) {
            return;
        }
    }
}

void pause_ms(int ms)
{
    // The library's rest sleeps too, but only the game's own sleep hears the close button.
    if (!events_followed) {
        show_picture();
        rest(ms);
        return;
    }
    sleep_until([] { return false; }, ms);
}

void follow_key_events(bool followed)
{
    events_followed = followed;
}

bool key_events_followed()
{
    return events_followed;
}

void install_close_button()
{
    set_close_button_callback(on_close_button);
    // A store waiting for another copy of the game must not keep a closed window open for long.
    set_lock_wait_end_check(window_closed);
}

void request_close()
{
    on_close_button();
}

bool window_closed()
{
    return close_requested;
}

void reset_window_closed()
{
    close_requested = false;
}
