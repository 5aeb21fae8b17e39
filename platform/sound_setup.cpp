// platform/sound_setup.cpp: the sound set-up of start-up.
#include "platform/sound_setup.h"

#include <allegro.h>

#include <dlfcn.h>

namespace
{

void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints a dozen lines to stderr when there is no sound card. Allegro loads ALSA as a plugin,
// so reach the library the plugin will use and give it a quiet handler; without ALSA there is
// nothing to quieten.
void quieten_alsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) {
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(ignore_alsa_message);
    }
    // The library stays loaded for the plugin, so the handler stays in force.
}

} // namespace

void install_game_sound()
{
    quieten_alsa();
    // Every note of the music fades out once released, and a fading note keeps its voice: the
    // tunes' 4 notes at once need 4 more voices for the fades, or a new note cuts one off.
    reserve_voices(3, 8);
    // Half of full scale a voice: the effects, normalised close to full scale, stand out over the
    // music as they should; the music's own volume is set to match (settings/volume.cpp).
    set_volume_per_voice(1);
    if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) != 0) {
        install_sound(DIGI_NONE, MIDI_NONE, nullptr);
    }
    set_volume(255, -1);
}

void load_music_instruments()
{
    // Left to itself, play_midi reads the instruments a tune needs from patches.dat at every start
    // and never closes the file it read them from: one open file and 4 KB more per tune started,
    // until the game can open no file at all, not even to store a result. Loaded whole here, once,
    // the patches are never read again; the set is small (only the tunes' own instruments).
    load_midi_patches();
}
