// platform/config_folder.h: the player's configuration folder, where the game keeps its choices.
#pragma once

#include <string>
#include <vector>

// The file name in ${XDG_CONFIG_HOME:-~/.config}/brondel. A relative XDG_CONFIG_HOME is ignored,
// as the XDG base directories ask. Empty when no home is known.
std::string config_file_path(const char* config_home, const char* home, const std::string& name);

// The same for this player, from the environment (or the password database for the home).
std::string config_file_path(const std::string& name);

// Makes the folders above path; the configuration folder itself is the player's alone, as the
// XDG base directories ask of one that is made for them. False with error set when one fails.
bool make_config_folders(const std::string& path, int& error);

// Reads a file of the configuration folder, at most limit bytes, into text. Returns what the
// player should be told (empty when the file was read or is missing, where text stays empty):
// that the file, named for the player as what ("Your keys file"), could not be read or is too
// long, and that the game's own choices stand.
std::vector<std::string> read_config_file(const std::string& path, std::size_t limit,
                                          std::string& text, const std::string& what);

// Replaces a file of the configuration folder whole, making the folders it needs; false with error
// set when that fails.
bool write_config_file(const std::string& path, const std::string& text, int& error);
