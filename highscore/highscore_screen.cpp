// highscore/highscore_screen.cpp: placeholder until the table lands; returns to the menu.
#include "highscore/highscore_screen.h"

Next init_highscore()
{
    return Next{Screen::menu, 1};
}
