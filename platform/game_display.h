// platform/game_display.h: the game's own connection to the X display, beside the library's, for
// what the library does not do itself: full screen, and a window the window manager made larger.
#pragma once

#include <X11/Xlib.h>

// Opens the connection at the first call once the library's window is there, and starts the
// thread that watches it; tried once, so a display that refuses is not asked at every picture.
// True while the connection is open.
bool connect_game_display();

// The connection, the library's top-level window it follows, and a cursor that shows nothing;
// only once connect_game_display() was true.
Display* game_display();
Window game_window();
Cursor blank_cursor();

// Errors on the game's connection are the game's to handle (a window manager's check window that
// is gone, shared memory refused): clear, make the calls, then ask whether one failed.
void clear_x_error();
bool x_error_seen();

// True from when the connection's watcher sees news (the window manager's changes to the window)
// until the game's thread has read them and says so with news_read: a wait ends early for them.
bool news_waiting();
void news_read();
