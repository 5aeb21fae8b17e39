// shell/globals.h: the game's five global objects, constructed in this order before main runs.
#pragma once

#include "play/play.h"
#include "settings/settings.h"
#include "settings/sounds.h"
#include "shell/brondel.h"
#include "shell/menu.h"

extern Brondel brondel;
extern Menu menu;
extern Sounds sounds;
extern Settings settings;
extern Play play;
