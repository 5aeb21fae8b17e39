// settings/volume.cpp: the loudness in force and the player's volume file.
#include "settings/volume.h"

#include "platform/config_folder.h"

namespace
{

// The game's own loudness, with a voice at half of full scale (platform/sound_setup.cpp): the
// music at about -18.6 LUFS, measured by tools/measure-sound, and samples at their full volume.
constexpr int kFullMusic = 128;
constexpr int kFullEffects = 255;

// What the file held, so a visit to the settings screen that changes no volume writes nothing.
Volumes stored;

} // namespace

Volumes volumes;

std::string volume_file_path()
{
    return config_file_path("volume");
}

std::vector<std::string> read_player_volumes()
{
    return read_choices_file(volume_file_path(), kVolumeFileLimit, "volume",
                             [](const std::string& text) {
                                 std::vector<std::string> set_aside;
                                 volumes = read_volume_text(text, set_aside);
                                 stored = volumes;
                                 return set_aside;
                             });
}

bool save_player_volumes(int& error)
{
    if (volumes == stored) {
        return true;
    }
    if (!write_config_file(volume_file_path(), volume_text(volumes), error)) {
        return false;
    }
    stored = volumes;
    return true;
}

int music_loudness()
{
    return volume_share(volumes.music, kFullMusic);
}

int effects_loudness()
{
    return volume_share(volumes.effects, kFullEffects);
}
