// settings/volume_file.h: the loudness of the music and of the sound effects, and their file.
#pragma once

#include <string>
#include <vector>

// Steps of loudness: 0 off, then a quarter, a half, three quarters and the game's own (4).
constexpr int kVolumeSteps = 5;
constexpr int kFullVolume = kVolumeSteps - 1;

// The effects' step is the one they play at when on: off is so.dat's 0, which this file leaves
// alone, so a player who switches them on again hears them as loud as before.
struct Volumes {
    int music = kFullVolume;
    int effects = kFullVolume; // 1 to 4
};

bool operator==(const Volumes& a, const Volumes& b);

// A step as a share of the library's volume 0..full, in equal steps of amplitude.
int volume_share(int step, int full);

// Reads the file's text, "music 3" and "effects 2" lines. A line that makes no sense is described
// in set_aside and its volume stays the game's own.
Volumes read_volume_text(const std::string& text, std::vector<std::string>& set_aside);

std::string volume_text(const Volumes& volumes);

constexpr std::size_t kVolumeFileLimit = 1024;
