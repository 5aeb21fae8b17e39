// tools/brondel_floor.cpp: a window of the library that does nothing: the library, the keyboard,
// the timer, the 400x500 16-bit window and the sound, each started as the game starts it, then a
// sleep in the kernel. What it costs is what the game pays the library before doing anything;
// tools/bench-idle measures the game against it.
#include "platform/library_start.h"
#include "platform/sound_setup.h"
#include "platform/window_identity.h"
#include "platform/window_scale.h"

#include <allegro.h>

#include <cstdio>
#include <unistd.h>

int main()
{
    if (start_library() != 0) {
        std::fprintf(stderr, "brondel_floor: no display: %s\n", allegro_error);
        return 1;
    }
    install_keyboard();
    ask_for_plain_key_repeats();
    set_color_depth(16);
    if (open_game_window() != 0) {
        std::fprintf(stderr, "brondel_floor: no window: %s\n", allegro_error);
        return 1;
    }
    set_window_title("Brondel floor");
    install_game_sound();
    install_timer();
    for (;;) {
        pause();
    }
}
END_OF_MAIN()
