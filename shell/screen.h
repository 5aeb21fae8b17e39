// shell/screen.h: how one screen hands over to the next, and the waits every screen shares.
#pragma once

#include <atomic>

// The screens of the game. A screen function never starts the next screen itself: it returns it
// to the loop in init_game, so the call depth stays the same however long the game runs.
enum class Screen { menu, play, highscore, credits, settings, new_highscore, quit };

struct Next {
    Screen screen;
    int item; // for Screen::menu: the item to highlight
};

inline bool operator==(const Next& a, const Next& b)
{
    return a.screen == b.screen && (a.screen != Screen::menu || a.item == b.item);
}

// One key step's wait: poll if the keyboard needs it, drop buffered keys, sleep until a fresh
// press. Returns the key's character code (as ureadkey gives it), or -1 when the window's close
// button was pressed. Keys held back by hold_back_keys do not end it, not even by their repeat.
int wait_key();

// The key-state test of a key step: the key is held (and not held back), or its press ended the
// last wait, however short it was.
bool step_key(int scancode);

// Keys held now act in no key step until they have been released and pressed again; called when
// a screen, a pause or a key wait begins, so a key held from before does not act there.
void hold_back_keys();

// Follows the library's keyboard: presses, releases and repeats, and the window losing the focus.
// Called once after install_keyboard; without it (the unit tests) the key steps read key[] alone.
void install_key_events();

// Told of every fresh press (not a repeat) and every release, on the library's keyboard thread.
extern std::atomic<void (*)(int scancode, bool pressed)> key_listener;

// Sleeps until ready() is true, the close button is pressed, or limit_ms have passed. Every wait
// of the game goes through here; wake_waits makes the sleeper test ready() again.
void sleep_until(bool (*ready)(), int limit_ms);
void wake_waits();

// A pause of ms milliseconds that sleeps, cut short only by the close button.
void pause_ms(int ms);

// True while the window has lost the focus.
bool focus_lost();

// True once the window has lost the focus since the last forget_focus_lost, even if it is back.
bool focus_lost_since_forget();
void forget_focus_lost();

// Makes the window's close button end the program; a wait in progress returns at once.
void install_close_button();

// Does what the close button does, for a request to end that comes from elsewhere (a signal).
// Safe from any thread.
void request_close();

// True once the close button was pressed; every screen then returns Screen::quit.
bool window_closed();

// For tests and tools: forget a close request.
void reset_window_closed();

// For tests and tools that drive the screens without a keyboard: called at the start of every
// key wait, where it can set key[] for the step that follows.
extern void (*key_wait_observer)();
