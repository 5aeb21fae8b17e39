// shell/main.cpp: the program's entry: the library, the window and the sound, then the game.
#include "shell/game.h"
#include "shell/screen.h"
#include "shell/session_end.h"
#include "shell/sound_setup.h"
#include "shell/window_identity.h"
#include "shell/window_scale.h"

#include <allegro.h>

#include <sys/prctl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// The library's background thread (window events, sound mixing) wakes every millisecond to look
// at the clock but acts only every 10 ms. Started with this timer slack, it lets the kernel stretch
// those sleeps towards the 10 ms and wakes about 150 instead of 900 times a second; 8 ms, not 9,
// leaves a millisecond for a late wake-up before a 10 ms step is missed.
constexpr unsigned long kLibraryThreadSlackNs = 8'000'000;

int fail(const std::string& what)
{
    std::fprintf(stderr, "brondel: %s\n", what.c_str());
    return 1;
}

} // namespace

int main()
{
    // A file-size limit must refuse a write like a full disk does, not end the game: the store
    // then fails with the old file whole, and the player is told.
    std::signal(SIGXFSZ, SIG_IGN);
    hold_end_signals();
    prepare_window_identity();
    // The slack is inherited by the one thread install_allegro starts; 0 gives the default (50 us)
    // back, so the timer thread started later keeps the 240 Hz tick on time.
    prctl(PR_SET_TIMERSLACK, kLibraryThreadSlackNs, 0, 0, 0);
    const int installed = install_allegro(SYSTEM_AUTODETECT, &errno, atexit);
    prctl(PR_SET_TIMERSLACK, 0, 0, 0, 0);
    if (installed != 0) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            return fail("no display to open the window on (DISPLAY is not set)");
        }
        return fail(std::string("cannot open the display ") + display +
                    (*allegro_error ? std::string(": ") + allegro_error : std::string()));
    }
    watch_display();
    install_keyboard();
    set_color_depth(16);
    if (open_game_window() != 0) {
        return fail(std::string("cannot open a 400x500 16-bit window: ") + allegro_error);
    }
    set_window_title("Brondel");
    install_close_button();
    install_key_events();
    watch_end_signals();
    install_game_sound();

    std::string error;
    if (!init_game(error)) {
        return fail(error);
    }
    if (const int sig = end_signal()) {
        allegro_exit();
        end_by_signal(sig);
    }
    return 0;
}
END_OF_MAIN()
