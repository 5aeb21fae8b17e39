// settings/settings.cpp: placeholder until the settings screen lands; returns to the menu.
#include "settings/settings.h"

Settings::Settings(int last_point) : Brondel(), last_point(last_point) {}

Next init_settings()
{
    return Next{Screen::menu, 3};
}
