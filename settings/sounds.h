// settings/sounds.h: the choice of background music, 0..3 a track, 4 none.
#pragma once

#include "base/brondel.h"

class Sounds : public Brondel
{
public:
    explicit Sounds(int last_music);

    int music_down();      // next choice, 4 (silence) then 0; starts it
    int music_up();        // previous choice, 0 then 4; starts it
    void set_music(int m); // selects m and starts it; 4 stops the music
    // The music's loudness step (0 off to 4); off stops the tune, and leaving off starts it again.
    void set_music_volume(int step);

    int last_music;
    int current_music; // set from cm.dat at start-up
};

extern Sounds sounds; // the music
