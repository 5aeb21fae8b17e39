// shell/screen.h: how one screen hands over to the next, and the key wait every screen shares.
#pragma once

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

// One key step's wait: poll if the keyboard needs it, drop buffered keys, wait for a fresh press.
// Returns the key's character code (ureadkey), or -1 when the window's close button was pressed.
int wait_key();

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
