// tests/e2e/tune_churn.cpp: brings the sound up as the game does and changes the tune as often as
// asked, through the settings screen's own call, printing the open files and resident memory so a
// test can tell whether each change leaves something behind. Usage: tune_churn [CHANGES], 1000
// by default, with sounds.dat in the working directory.
#include "base/resources.h"
#include "platform/library_start.h"
#include "platform/sound_setup.h"
#include "settings/sounds.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>

namespace
{

int open_files()
{
    int count = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(d)) {
            count += entry->d_name[0] != '.';
        }
        closedir(d);
        --count; // the listing's own
    }
    return count;
}

long resident_kb()
{
    long kb = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "VmRSS:", 6) == 0) {
                kb = std::strtol(line + 6, nullptr, 10);
            }
        }
        std::fclose(f);
    }
    return kb;
}

} // namespace

int main(int argc, char** argv)
{
    // The game's sounds.dat in the working directory, as the game finds it.
    const int changes = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (start_library() != 0) {
        std::fprintf(stderr, "tune_churn: cannot start the library\n");
        return 1;
    }
    install_timer();
    install_game_sound();
    load_music_instruments();
    fsounds = load_datafile("sounds.dat");
    if (!fsounds) {
        std::fprintf(stderr, "tune_churn: cannot read sounds.dat\n");
        return 1;
    }
    for (const SoundSlot& slot : kSoundSlots) {
        if (slot.tune) {
            *slot.tune = static_cast<MIDI*>(fsounds[slot.index].dat);
        }
    }
    std::printf("driver %s\n", midi_driver->name);
    Sounds sounds(4);
    // Every track has been played once before the first count, so what a first play loads for
    // good is not taken for a leak.
    constexpr int kWarmUp = 10;
    for (int i = 0; i < changes + kWarmUp; ++i) {
        if (i == kWarmUp) {
            std::printf("before %d %ld\n", open_files(), resident_kb());
        }
        sounds.set_music(i % 4);
    }
    std::printf("after %d %ld\n", open_files(), resident_kb());
    return 0;
}
END_OF_MAIN()
