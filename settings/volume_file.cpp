// settings/volume_file.cpp: the loudness steps and their file.
#include "settings/volume_file.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

// Turns loudness steps into the library's volumes, and the player's volumes into text and back.
// read_volume_text starts from full volume and lets each valid line replace one value, so bad
// lines cost nothing but a message and, of two good lines for one name, the later wins.
bool operator==(const Volumes& a, const Volumes& b)
{
    return a.music == b.music && a.effects == b.effects;
}

int volume_share(int step, int full)
{
    if (step <= 0) {
        return 0;
    }
    const int s = step > kFullVolume ? kFullVolume : step;
    // Decibels become an amplitude ratio: step 3 is -6 dB, so with full 128 it gives 128 * 0.501 =
    // 64.15, rounded to 64.
    return static_cast<int>(std::lround(full * std::pow(10.0, kStepDecibels[s] / 20.0)));
}

int effects_switch(int sound_on, const Volumes& volumes)
{
    return sound_on == 1 && volumes.effects > 0 ? 1 : 0;
}

int effects_step_on(const Volumes& volumes)
{
    return volumes.effects > 0 ? volumes.effects : kFullVolume;
}

Volumes read_volume_text(const std::string& text, std::vector<std::string>& set_aside)
{
    Volumes v;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream words(line);
        std::string name, value, more;
        if (!(words >> name) || name[0] == '#') {
            continue;
        }
        words >> value;
        char* end = nullptr;
        const long step = std::strtol(value.c_str(), &end, 10);
        // strtol reads an empty text as 0, so without the empty test a bare "music" would mean
        // off. "3x" stops short of the end and "3 4" leaves a second word; both are refused.
        const bool number_ok = !value.empty() && *end == '\0' && !(words >> more);
        if ((name == "music" || name == "effects") && number_ok && step >= 0 &&
            step <= kFullVolume) {
            (name == "music" ? v.music : v.effects) = static_cast<int>(step);
        } else {
            set_aside.push_back("line " + std::to_string(number) +
                                " is neither \"music\" nor \"effects\" 0 to 4");
        }
    }
    return v;
}

std::string volume_text(const Volumes& volumes)
{
    return "# Loudness from 0 (off) to 4 (full); so.dat's 0 switches the effects off too.\n"
           "music " +
           std::to_string(volumes.music) + "\neffects " + std::to_string(volumes.effects) + "\n";
}
