// highscore/game_end.h: where a finished game's result goes.
#pragma once

#include "base/screen.h"

// After a game: the name entry when the result enters the table, else the main menu. A table that
// cannot be read asks for no name (the result has nowhere to go) and says so; a table that fails
// its check is set aside and replaced by the table that comes with the game, and the player is
// told where it went.
Next after_game();
