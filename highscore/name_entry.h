// highscore/name_entry.h: the name entry after a game that enters the table.
#pragma once

#include "shell/screen.h"

Next init_new_highscore();
