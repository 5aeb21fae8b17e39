// highscore/highscore_screen.h: the highscore table screen.
#pragma once

#include "base/screen.h"

// Draws the screen's background and runs it.
Next init_highscore();

// Warns about a damaged file, shows the table row by row and waits for any key; then the main
// menu with its highscore item highlighted. Where rows have a replay, Up and Down choose one and
// Enter watches it, then the table comes back; every other key still leaves.
Next start_highscore();
