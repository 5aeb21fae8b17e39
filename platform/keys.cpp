// platform/keys.cpp: the keys as the player pressed them, and the window's focus.
#include "platform/keys.h"

#include "platform/fullscreen.h"
#include "platform/waits.h"
#include "platform/wake.h"
#include "platform/window_scale.h"

#include <allegro.h>

#include <atomic>
#include <mutex>

namespace
{

std::atomic<bool> focus_gone{false}; // since forget_focus_lost
std::atomic<bool> focus_out{false};  // now

// Guards the key state below.
std::mutex key_mutex;

// A scancode has seven bits; its eighth tells a release in the low-level callback.
constexpr int kScancodes = 128;
bool down[kScancodes] = {};      // held, as the press and release events tell it
bool held_back[kScancodes] = {}; // held when a screen or wait began: acts after its next press
// A key wait takes the next press that reaches the key buffer. Atomic because the sleeper tests it
// under the waits' lock, not this one; it changes only under this one.
std::atomic<bool> waiting{false};
int wait_scancode = -1; // the press that ended the last key wait, or -1
int read_scancode = -1; // the same for the library's own wait, without key events
int wait_code = 0;

// F11 and Alt+Enter switch between the window and full screen, wherever the game is.
bool switches_screen(int scancode)
{
    const bool alt = key[KEY_ALT] || key[KEY_ALTGR];
    return scancode == KEY_F11 || (alt && (scancode == KEY_ENTER || scancode == KEY_ENTER_PAD));
}

// Runs on the library's keyboard thread for every press, repeat and release. A repeat comes as a
// press of a key that is already down, with no release between.
void on_key_event(int event)
{
    const int scancode = event & 0x7f;
    const bool pressed = (event & 0x80) == 0;
    bool fresh = false;
    bool switching = false;
    {
        std::lock_guard<std::mutex> lock(key_mutex);
        if (!pressed) {
            held_back[scancode] = false;
        }
        fresh = pressed && !down[scancode];
        down[scancode] = pressed;
        // The key that switches does nothing else: held back, it ends no wait (the library
        // buffers it right after this), acts in no key step, and its repeats switch nothing.
        if (fresh && switches_screen(scancode)) {
            held_back[scancode] = true;
            switching = true;
        }
    }
    if (switching) {
        request_screen_switch();
        return;
    }
    void (*const listener)(int, bool) = key_listener;
    if ((fresh || !pressed) && listener) {
        listener(scancode, pressed);
    }
    wake_waits();
}

// Runs on the library's keyboard thread before a key enters the key buffer, repeats included.
// A held-back key's repeat is dropped, so it can end no wait; keys without a character (Shift)
// never come here, as they never ended the library's own key wait either.
int on_buffered_key(int code, int* scancode)
{
    {
        std::lock_guard<std::mutex> lock(key_mutex);
        if (*scancode >= 0 && *scancode < kScancodes && held_back[*scancode]) {
            return 0;
        }
        if (waiting) {
            waiting = false;
            wait_scancode = *scancode;
            wait_code = code;
        }
    }
    wake_waits();
    return code;
}

// The library leaves key[] as it was when the window loses the focus and tells of no release, so
// the keys are taken as released: the next press of each is a fresh one.
void on_switch_out()
{
    {
        std::lock_guard<std::mutex> lock(key_mutex);
        for (bool& d : down) {
            d = false;
        }
    }
    focus_gone = true;
    focus_out = true;
}

// The window that gets the focus is told of a switch out first and at once of the switch in, so
// only a switch out that no switch in has followed means the focus is elsewhere.
void on_switch_in()
{
    focus_out = false;
}

bool key_wait_ended()
{
    return !waiting;
}

} // namespace

void (*key_wait_observer)() = nullptr;
std::atomic<void (*)(int scancode, bool pressed)> key_listener{nullptr};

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
    if (!key_events_followed()) {
        clear_keybuf();
        show_picture();
        const int c = ureadkey(&read_scancode);
        return window_closed() ? -1 : c;
    }
    {
        std::lock_guard<std::mutex> lock(key_mutex);
        waiting = true;
        wait_scancode = -1;
    }
    // A press from here on ends the wait; the ones before are dropped with the buffer.
    clear_keybuf();
    // The guard only bounds a sleep whose wake went astray; a press or the close button ends it.
    while (!window_closed()) {
        sleep_until(key_wait_ended, 1000);
        if (!waiting) {
            break;
        }
    }
    clear_keybuf();
    std::lock_guard<std::mutex> lock(key_mutex);
    waiting = false;
    return window_closed() ? -1 : wait_code;
}

bool step_key(int scancode)
{
    if (!key_events_followed()) {
        return key[scancode];
    }
    std::lock_guard<std::mutex> lock(key_mutex);
    return (key[scancode] && !held_back[scancode]) || scancode == wait_scancode;
}

int waited_scancode()
{
    if (!key_events_followed()) {
        return read_scancode;
    }
    std::lock_guard<std::mutex> lock(key_mutex);
    return wait_scancode;
}

void hold_back_keys()
{
    std::lock_guard<std::mutex> lock(key_mutex);
    for (int k = 0; k < KEY_MAX; ++k) {
        held_back[k] = key[k] != 0;
        down[k] = key[k] != 0;
    }
    wait_scancode = -1;
}

void install_key_events()
{
    keyboard_lowlevel_callback = on_key_event;
    keyboard_ucallback = on_buffered_key;
    set_display_switch_callback(SWITCH_OUT, on_switch_out);
    set_display_switch_callback(SWITCH_IN, on_switch_in);
    follow_key_events();
}

bool focus_lost()
{
    return focus_out;
}

bool focus_lost_since_forget()
{
    return focus_gone;
}

void forget_focus_lost()
{
    focus_gone = false;
    // Called when play begins or goes on after a key: the window that got the key has the focus.
    focus_out = false;
}

KeyEventCallbacks key_event_callbacks()
{
    return {on_key_event, on_buffered_key, on_switch_out, on_switch_in};
}
