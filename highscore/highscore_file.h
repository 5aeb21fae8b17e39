// highscore/highscore_file.h: the file highscore.dat.
#pragma once

// Writes the table that comes with the game when highscore.dat is missing.
void ensure_highscore_file();
