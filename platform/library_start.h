// platform/library_start.h: starting the library so that its background thread sleeps between
// steps.
#pragma once

// install_allegro for the windowed X11 driver, with the game's timer slack for the library's
// background thread. Returns what install_allegro returns.
int start_library();
