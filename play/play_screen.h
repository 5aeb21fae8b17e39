// play/play_screen.h: the play screen.
#pragma once

#include "shell/screen.h"

Next init_play();
