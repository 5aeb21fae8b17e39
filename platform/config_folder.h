// platform/config_folder.h: the player's configuration folder, where the game keeps its choices.
#pragma once

#include <functional>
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

// Reads a file of the player's own choices (keys, volumes) and hands its text to use (empty for a
// missing file), which takes what makes sense and returns what it set aside, a line each; use is
// not called for a file that could not be read. Returns what the player should be told: the lines
// of read_config_file, or those set aside after a line that names the file ("In your keys file
// ..."); empty when all was well. kind names the file for the player ("keys", "volume").
std::vector<std::string>
read_choices_file(const std::string& path, std::size_t limit, const std::string& kind,
                  const std::function<std::vector<std::string>(const std::string& text)>& use);

// Replaces a file of the configuration folder whole, making the folders it needs; false with error
// set when that fails.
bool write_config_file(const std::string& path, const std::string& text, int& error);
