// shell/game.h: start-up after the library is set up, and the loop that runs the screens.
#pragma once

#include "base/screen.h"
#include "play/replay.h"

#include <string>

// Reads the settings, loads the resources, shows the intro and runs the screens until the player
// leaves; with a replay to watch, shows it in place of the menu and ends. Returns false, with
// error set to one line, when a resource file cannot be loaded.
bool init_game(std::string& error, const Replay* watch = nullptr);

// Starts the screen that next names and returns the screen it hands over to.
Next enter_screen(const Next& next);

// Runs screens from next on until one hands over to Screen::quit.
void run_screens(Next next);
