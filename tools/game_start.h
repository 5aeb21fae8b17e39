// tools/game_start.h: the library, the window and the sound started for a benchmark program by
// the game's own start_window, so that what a benchmark measures runs on the game's own library
// threads, input, window and sound.
#pragma once

#include "platform/library_start.h"

#include <allegro.h>

#include <cstdio>

// Returns false, after a line on stderr that begins with program, when there is no display or
// no window. The display's loss and the session's signals are left to the library's defaults.
inline bool start_as_the_game(const char* program, const char* title)
{
    const WindowStart started = start_window(title, false);
    if (started != WindowStart::started) {
        std::fprintf(stderr, "%s: no %s: %s\n", program,
                     started == WindowStart::no_display ? "display" : "window", allegro_error);
        return false;
    }
    return true;
}
