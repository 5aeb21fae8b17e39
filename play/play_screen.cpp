// play/play_screen.cpp: placeholder until the game lands; returns to the menu.
#include "play/play_screen.h"

Next init_play()
{
    return Next{Screen::menu, 0};
}
