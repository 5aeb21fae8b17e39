// highscore/highscore_screen.h: the highscore table screen.
#pragma once

#include "shell/screen.h"

Next init_highscore();
