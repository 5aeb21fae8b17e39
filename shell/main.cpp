// shell/main.cpp: the program's entry: the library, the window and the sound, then the game.
#include "shell/game.h"
#include "shell/screen.h"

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
        return fail(std::string("cannot start the Allegro library (is there a display?): ") +
                    allegro_error);
    }
    install_keyboard();
    set_color_depth(16);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 400, 500, 0, 0) != 0) {
        return fail(std::string("cannot open a 400x500 16-bit window: ") + allegro_error);
    }
    set_window_title("Brondel");
    install_close_button();
    reserve_voices(3, 4);
    set_volume_per_voice(2);
    // Without a sound device or patches the game plays on in silence.
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0) {
        install_sound(DIGI_NONE, MIDI_NONE, nullptr);
    }
    set_volume(255, 150);

    std::string error;
    if (!init_game(error)) {
        return fail(error);
    }
    return 0;
}
END_OF_MAIN()
