// play/player_keys.h: the play keys in force, read from and kept in the player's keys file.
#pragma once

#include "play/key_bindings.h"

#include <string>
#include <vector>

// The keys and the delay play uses; the design's until read_player_keys.
extern KeyBindings player_keys;

// The keys file: ${XDG_CONFIG_HOME:-~/.config}/brondel/keys.
std::string keys_file_path();

// Reads the keys file into player_keys. A missing file keeps the design's keys; whatever could not
// be used is returned as lines for the player (empty when all was well), and the rest is used.
std::vector<std::string> read_player_keys();

// Keeps player_keys in the keys file; false, with error set, when it could not be written.
bool save_player_keys(int& error);
