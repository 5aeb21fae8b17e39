// platform/sound_setup.h: bringing up sound so that a machine without it simply stays silent.
#pragma once

// Installs Allegro's sound with the game's voices and volumes. With no sound device the game
// plays silently, and the sound library's own complaints are kept off the terminal.
void install_game_sound();

// Reads the music's instruments once, so that no tune reads them again. Call only once patches.dat
// has passed its check: the library crashes on a damaged one.
void load_music_instruments();
