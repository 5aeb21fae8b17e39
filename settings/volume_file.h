// settings/volume_file.h: the loudness of the music and of the sound effects, and their file.
#pragma once

#include <string>
#include <vector>

// Steps of loudness: 0 off, then 18, 12 and 6 dB below the game's own (4). The ear hears equal
// ratios as equal steps, so each step is the same 6 dB, half the amplitude of the one above.
constexpr int kVolumeSteps = 5;
constexpr int kFullVolume = kVolumeSteps - 1;
constexpr int kStepDecibels[kVolumeSteps] = {0, -18, -12, -6, 0}; // step 0 is silence

// The effects switched off on the settings screen leave their step as it was and say off in
// so.dat, so switched on again they are as loud as before. Step 0 here is off as well: whoever
// says off, the file or so.dat, is heard.
struct Volumes {
    int music = kFullVolume;
    int effects = kFullVolume;
};

bool operator==(const Volumes& a, const Volumes& b);

// A step as a share of the library's volume 0..full, by the table above.
int volume_share(int step, int full);

// The effects' switch in force, from so.dat's (1 on) and the file's step.
int effects_switch(int sound_on, const Volumes& volumes);

// The step the effects play at once switched on: their own, or the game's own after a file's 0.
int effects_step_on(const Volumes& volumes);

// Reads the file's text, "music 3" and "effects 2" lines, 0 to 4. A line that makes no sense is
// described in set_aside and its volume stays the game's own.
Volumes read_volume_text(const std::string& text, std::vector<std::string>& set_aside);

std::string volume_text(const Volumes& volumes);

constexpr std::size_t kVolumeFileLimit = 1024;
