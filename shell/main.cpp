// shell/main.cpp: the program's entry: the library, the window and the sound, then the game.
#include "shell/game.h"
#include "platform/fullscreen.h"
#include "platform/library_start.h"
#include "platform/screen_choice.h"
#include "platform/session_end.h"
#include "platform/sound_setup.h"
#include "platform/window_identity.h"
#include "platform/window_scale.h"
#include "platform/keys.h"
#include "platform/waits.h"

#include <allegro.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

int fail(const std::string& what)
{
    std::fprintf(stderr, "brondel: %s\n", what.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // A file-size limit must refuse a write like a full disk does, not end the game: the store
    // then fails with the old file whole, and the player is told.
    std::signal(SIGXFSZ, SIG_IGN);
    hold_end_signals();
    prepare_window_identity();
    if (start_library() != 0) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            return fail("no display to open the window on (DISPLAY is not set)");
        }
        return fail(std::string("cannot open the display ") + display +
                    (*allegro_error ? std::string(": ") + allegro_error : std::string()));
    }
    watch_display();
    install_keyboard();
    ask_for_plain_key_repeats();
    set_color_depth(16);
    if (open_game_window() != 0) {
        return fail(std::string("cannot open a 400x500 16-bit window: ") + allegro_error);
    }
    set_window_title("Brondel");
    const bool full_screen_asked = argc > 1 && std::strcmp(argv[1], "--fullscreen") == 0;
    if (full_screen_asked || remembered_full_screen()) {
        request_full_screen_at_start();
    }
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
