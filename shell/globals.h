// shell/globals.h: the game's five global objects, for the shell. Each is declared beside its
// class; they are defined together in globals.cpp so that their order of construction is fixed.
#pragma once

#include "base/brondel.h"
#include "play/play.h"
#include "settings/settings.h"
#include "settings/sounds.h"
#include "shell/menu.h"
