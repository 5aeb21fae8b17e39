// platform/library_start.h: starting the library so that its background thread sleeps between
// steps.
#pragma once

// install_allegro for the windowed X11 driver, with the game's timer slack for the library's
// background thread. Returns what install_allegro returns.
int start_library();

// How far start_window got.
enum class WindowStart { started, no_display, no_window };

// Everything the game starts before its first screen, in the one order that works: the library,
// the keyboard, the 16-bit window with its title, the close button, the key events and the sound.
// whole adds what only the game itself wants and a benchmark leaves to the library's defaults:
// the window's identity and label, the watch on the display's loss, and the session's end
// signals handed to the screens (hold_end_signals must have run first). After a failure,
// allegro_error says why.
WindowStart start_window(const char* title, bool whole);
