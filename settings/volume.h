// settings/volume.h: the loudness of the music and the effects in force, and the player's file.
#pragma once

#include "settings/volume_file.h"

#include <string>
#include <vector>

extern Volumes volumes;

// ${XDG_CONFIG_HOME:-~/.config}/brondel/volume
std::string volume_file_path();

// Reads the volume file into volumes; returns what the player should be told, as for the keys.
std::vector<std::string> read_player_volumes();

// Keeps volumes in the file when they changed since read; false with error set when that failed.
bool save_player_volumes(int& error);

// The music's loudness for the library's MIDI volume, and the effects' for play_sample.
int music_loudness();
int effects_loudness();
