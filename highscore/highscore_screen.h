// highscore/highscore_screen.h: the highscore table screen.
#pragma once

#include "base/screen.h"

// Draws the screen's background and runs it.
Next init_highscore();

// Warns about a damaged file, shows the table row by row and waits for any key; then the main
// menu with its highscore item highlighted.
Next start_highscore();
