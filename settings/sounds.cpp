// settings/sounds.cpp: starting and stopping the looped background music.
#include "settings/sounds.h"

#include "base/resources.h"
#include "settings/volume.h"

#include <allegro.h>

namespace
{

constexpr int kNoMusic = 4;

void start_choice(int m)
{
    stop_midi();
    set_volume(-1, music_loudness());
    // Music turned all the way down plays nothing, as no music does.
    if (m != kNoMusic && m >= 0 && m < kNoMusic && music[m] && volumes.music > 0) {
        // Starts the library's timer again if it was removed: the player runs on it.
        play_midi(music[m], 1);
        return;
    }
    // Once the intro's fade is over, the music's player is the timer's only user. Without one the
    // timer's thread still wakes 36 times a second to find nothing to do, so silence stops it.
    remove_timer();
}

} // namespace

Sounds::Sounds(int last_music) : Brondel(), last_music(last_music) {}

int Sounds::music_down()
{
    current_music = current_music == last_music ? 0 : current_music + 1;
    start_choice(current_music);
    return current_music;
}

int Sounds::music_up()
{
    current_music = current_music == 0 ? last_music : current_music - 1;
    start_choice(current_music);
    return current_music;
}

void Sounds::set_music(int m)
{
    current_music = m;
    start_choice(m);
}

void Sounds::set_music_volume(int step)
{
    const bool was_heard = volumes.music > 0;
    volumes.music = step;
    if (was_heard != (volumes.music > 0)) {
        start_choice(current_music);
    } else {
        set_volume(-1, music_loudness());
    }
}
