// shell/credits.cpp: the credits screen.
#include "shell/credits.h"

#include "base/resources.h"
#include "platform/keys.h"

#include <allegro.h>

// Draws the credits and waits for a key, then names the menu's credits item or quits.
Next init_credits()
{
    draw_sprite(screen, background_credits, 0, 0);
    return start_credits();
}

Next start_credits()
{
    if (wait_key() < 0) {
        return Next{Screen::quit, 0};
    }
    return Next{Screen::menu, 2};
}
