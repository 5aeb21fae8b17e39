// platform/keys.h: the keys as the player pressed them, and the window's focus.
#pragma once

#include <atomic>

// One key step's wait: poll if the keyboard needs it, drop buffered keys, sleep until a fresh
// press. Returns the key's character code (as ureadkey gives it), or -1 when the window's close
// button was pressed. Keys held back by hold_back_keys do not end it, not even by their repeat.
int wait_key();

// The key-state test of a key step: the key is held (and not held back), or its press ended the
// last wait, however short it was.
bool step_key(int scancode);

// The scancode of the press that ended the last wait_key, or -1.
int waited_scancode();

// Keys held now act in no key step until they have been released and pressed again; called when
// a screen, a pause or a key wait begins, so a key held from before does not act there.
void hold_back_keys();

// Follows the library's keyboard: presses, releases and repeats, and the window losing the focus.
// Called once after install_keyboard; without it (the unit tests) the key steps read key[] alone.
void install_key_events();

// Told of every fresh press (not a repeat) and every release, on the library's keyboard thread.
extern std::atomic<void (*)(int scancode, bool pressed)> key_listener;

// True while the window has lost the focus.
bool focus_lost();

// True once the window has lost the focus since the last forget_focus_lost, even if it is back.
bool focus_lost_since_forget();
void forget_focus_lost();

// For tests and tools that drive the screens without a keyboard: called at the start of every
// key wait, where it can set key[] for the step that follows.
extern void (*key_wait_observer)();

// The seam of the key path for the unit tests, which have no keyboard: the callbacks that
// install_key_events gives the library, for a test to call as the library's threads would.
struct KeyEventCallbacks {
    void (*key_event)(int event);                 // keyboard_lowlevel_callback: | 0x80 on release
    int (*buffered_key)(int code, int* scancode); // keyboard_ucallback: presses and repeats
    void (*switch_out)();                         // the window lost the focus
    void (*switch_in)();                          // and got it back
};
KeyEventCallbacks key_event_callbacks();
