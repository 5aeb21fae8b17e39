// platform/session_end.h: the game's end when its session ends under it: the display goes away,
// the desktop sends SIGTERM or SIGHUP at logout, or the terminal SIGINT or SIGQUIT.
#pragma once

#include <atomic>

// Blocks SIGTERM, SIGHUP, SIGINT and SIGQUIT in the calling thread, and so in every thread started
// after it, and starts the thread that takes them: until close_on_end_signals, each ends the game
// at once by that signal, a start that stalls included. Call first in main, before the library
// starts its own threads and installs its own handlers, which would shut the library down from
// inside a signal handler. Every process the game forks from then on starts with no signal
// blocked or ignored.
void hold_end_signals();

// From now on each of the four signals asks the screens to end as the close button does (so a name
// being typed is stored), and the game ends by it once they have. Call once the close button works.
void close_on_end_signals();

// The signal that ended the game, or 0.
int end_signal();

// Ends the process by sig with its default action, so that whoever sent it sees it obeyed. Call
// after the library has shut down.
[[noreturn]] void end_by_signal(int sig);

// Makes the loss of the X display end the game at once through end_for_lost_display. Xlib's own
// handler calls exit(), whose shut-down of the library races the library's window thread and
// crashes. (In display_watch.cpp, which alone here needs Xlib's headers and their macros.)
void watch_display();

// Runs save_before_lost_display, writes one line to stderr and ends with status 1, never touching
// the display again. Any thread may call it; a second caller waits for the first to end.
[[noreturn]] void end_for_lost_display();

// True once end_for_lost_display has begun: nothing may be drawn any more.
bool display_lost();

// For a thread that finds the display lost by another: waits for that one to end the process.
[[noreturn]] void wait_for_lost_display_end();

// What end_for_lost_display keeps before the end, set at start-up by the screens above this layer
// (the name entry stores a name being typed); nothing while unset. Called from any thread.
extern std::atomic<void (*)()> save_before_lost_display;
