// tools/game_start.h: the library, the window and the sound started for a benchmark program as
// shell/main.cpp starts them for the game, through the same functions, so that what a benchmark
// measures runs on the game's own library threads, input, window and sound.
#pragma once

#include "platform/keys.h"
#include "platform/library_start.h"
#include "platform/sound_setup.h"
#include "platform/waits.h"
#include "platform/window_identity.h"
#include "platform/window_scale.h"

#include <allegro.h>

#include <cstdio>

// Returns false, after a line on stderr that begins with program, when there is no display or
// no window. The display's loss and the session's signals are left to the library's defaults.
inline bool start_as_the_game(const char* program, const char* title)
{
    if (start_library() != 0) {
        std::fprintf(stderr, "%s: no display: %s\n", program, allegro_error);
        return false;
    }
    install_keyboard();
    ask_for_plain_key_repeats();
    set_color_depth(16);
    if (open_game_window() != 0) {
        std::fprintf(stderr, "%s: no window: %s\n", program, allegro_error);
        return false;
    }
    set_window_title(title);
    install_close_button();
    install_key_events();
    install_game_sound();
    return true;
}
