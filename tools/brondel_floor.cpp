// tools/brondel_floor.cpp: a window of the library that does nothing: the library, the keyboard,
// the timer, a 400x500 16-bit window and the sound, each started with the library's defaults, then
// a sleep in the kernel. What it costs is what any program of the library pays before doing
// anything; tools/bench-idle measures the game against it. With --slack the library starts as the
// game starts it, with the game's timer slack for the library's background thread, and nothing
// else differs: the difference between the two is the slack's effect.
#include "platform/library_start.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char* argv[])
{
    const bool slack = argc > 1 && std::strcmp(argv[1], "--slack") == 0;
    const int started =
        slack ? start_library() : install_allegro(SYSTEM_AUTODETECT, &errno, atexit);
    if (started != 0) {
        std::fprintf(stderr, "brondel_floor: no display: %s\n", allegro_error);
        return 1;
    }
    install_keyboard();
    install_timer();
    set_color_depth(16);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 400, 500, 0, 0) != 0) {
        std::fprintf(stderr, "brondel_floor: no window: %s\n", allegro_error);
        return 1;
    }
    set_window_title(slack ? "Brondel floor slack" : "Brondel floor");
    install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
    for (;;) {
        pause();
    }
}
END_OF_MAIN()
