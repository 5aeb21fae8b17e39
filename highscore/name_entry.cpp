// highscore/name_entry.cpp: placeholder until the name entry lands.
#include "highscore/name_entry.h"

Next init_new_highscore()
{
    return Next{Screen::menu, 0};
}
