// platform/screen_choice.h: whether the game starts in full screen, as the player last chose.
#pragma once

#include <string>

// The file that keeps the choice: ${XDG_CONFIG_HOME:-~/.config}/brondel/screen. A relative
// XDG_CONFIG_HOME is ignored, as the XDG base directories ask. Empty when no home is known.
std::string screen_choice_path(const char* config_home, const char* home);
// The same for this player, from the environment (or the password database for the home).
std::string screen_choice_path();

// The file's text for a choice, and the choice a text holds: true for full screen, false for the
// window; false too, with damaged set, for any other text.
std::string screen_choice_text(bool full_screen);
bool read_screen_choice_text(const std::string& text, bool& damaged);

// The choice kept for this player: the window when there is none, and when the file is damaged or
// cannot be read, which is said once on standard error.
bool remembered_full_screen();

// Keeps the player's choice for the next start; a failure is said once on standard error and
// changes nothing else.
void remember_full_screen(bool full_screen);
