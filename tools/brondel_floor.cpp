// tools/brondel_floor.cpp: an Allegro 4 window that does nothing: the keyboard, the timer and a
// 400x500 16-bit window, then a sleep in the kernel. What it costs is what any program on the
// library pays before doing anything; tools/bench-idle measures the game against it.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main()
{
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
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
    set_window_title("Brondel floor");
    for (;;) {
        pause();
    }
}
END_OF_MAIN()
