// settings/settings.h: the settings screen: music choice, sound-effects switch, leave.
#pragma once

#include "base/brondel.h"
#include "base/screen.h"

#include <optional>

// The highlighted item of the settings screen: 0 music, 1 sound effects, 2 music volume, 3 effects
// volume, 4 Controls, 5 leave. The labels of music, sound effects and leave are drawn at (0, 116),
// (0, 205) and (0, 412) from isettings, the others at (0, 290), (0, 326) and (0, 368) from
// settings_iextra, each the plain picture or the one after it when highlighted.
class Settings : public Brondel
{
public:
    explicit Settings(int last_point);

    int point_down();      // next item, wrapping to 0; redraws the labels
    int point_up();        // previous item, wrapping to the last; redraws, then pauses 60 ms
    void set_point(int n); // highlights item n without drawing

    int point; // the global starts at 0; every visit sets it again
    int last_point;

private:
    void redraw_labels();
};

// Draws the settings screen with item point highlighted (0 from the menu, Controls coming back from
// it) and runs it.
Next init_settings(int point = 0);

// Runs the screen with item point highlighted (already drawn) until it is left; leaving saves
// cm.dat and so.dat and returns to the menu on its settings item.
Next start_settings(int point);

// One key step, after the wait: tests key[] in the screen's order. Returns the next screen when the
// screen is left (the settings are saved by then), nothing when it waits for the next key; point
// follows the highlight.
std::optional<Next> settings_key_step(int& point);

// Whether leaving the screen stores the music choice and the sound switch: false for one whose file
// was there at start-up but could not be read, until the player changes that choice, so that the
// default played in its place is never written over the player's own.
extern bool store_music_choice;
extern bool store_sound_choice;

// Writes the volume file when a volume changed, then cm.dat and so.dat (each as store_music_choice
// and store_sound_choice allow), waiting for another copy of the game no longer than one file
// would. A file that cannot be written keeps its
// old contents, and the player is told so until a key is pressed; one that another copy kept
// waiting is kept, and the player chooses to try again or give it up. The new choices stay in force
// until the program ends. With the window closed, what could not be stored is named on standard
// error.
void save_settings();

// Names on standard error the settings that a store going on in save_settings has not written
// yet, once: for a display lost during the store, from whichever thread ends the game.
void name_unstored_settings();

extern Settings settings; // the settings screen's highlight
