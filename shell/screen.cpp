// shell/screen.cpp: the shared key wait and the window's close button.
#include "shell/screen.h"

#include "shell/window_scale.h"

#include <allegro.h>

#include <atomic>

namespace
{

std::atomic<bool> close_requested{false};

// Runs on the library's window thread: raise the flag, then wake whatever key wait is in progress.
void on_close_button()
{
    close_requested = true;
    simulate_ukeypress(0, 0);
}

} // namespace

void (*key_wait_observer)() = nullptr;

int wait_key()
{
    if (key_wait_observer) {
        key_wait_observer();
    }
    if (window_closed()) {
        return -1;
    }
    if (keyboard_needs_poll()) {
        poll_keyboard();
    }
    clear_keybuf();
    show_picture();
    const int c = ureadkey(nullptr);
    return window_closed() ? -1 : c;
}

void install_close_button()
{
    set_close_button_callback(on_close_button);
}

bool window_closed()
{
    return close_requested;
}

void reset_window_closed()
{
    close_requested = false;
}
