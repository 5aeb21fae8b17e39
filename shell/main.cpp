// shell/main.cpp: the program's entry: the library, the window and the sound, then the game.
#include "shell/game.h"
#include "shell/screen.h"
#include "shell/sound_setup.h"
#include "shell/window_scale.h"

#include <allegro.h>

#include <cerrno>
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

int main()
{
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            return fail("no display to open the window on (DISPLAY is not set)");
        }
        return fail(std::string("cannot open the display ") + display +
                    (*allegro_error ? std::string(": ") + allegro_error : std::string()));
    }
    install_keyboard();
    set_color_depth(16);
    if (open_game_window() != 0) {
        return fail(std::string("cannot open a 400x500 16-bit window: ") + allegro_error);
    }
    set_window_title("Brondel");
    install_close_button();
    install_game_sound();

    std::string error;
    if (!init_game(error)) {
        return fail(error);
    }
    return 0;
}
END_OF_MAIN()
