// highscore/highscore_screen.cpp: the highscore table screen.
#include "highscore/highscore_screen.h"

#include "highscore/highscore_file.h"
#include "shell/globals.h"
#include "shell/resources.h"

#include <allegro.h>

Next init_highscore()
{
    draw_sprite(screen, background_highscore, 0, 0);
    return start_highscore();
}

Next start_highscore()
{
    // A damaged table is still shown, as far as it can be read, once the player has been told.
    if (!play.is_highscore_valid()) {
        allegro_message("%s", kHighscoreError);
    }
    play.output_highscore();
    if (wait_key() < 0) {
        return Next{Screen::quit, 0};
    }
    return Next{Screen::menu, 1};
}
