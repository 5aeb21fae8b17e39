// base/resources.h: the handles of every picture, sample and tune, filled once at start-up.
#pragma once

#include <allegro.h>

#include <string>

extern DATAFILE* images;  // the loaded images.dat
extern DATAFILE* fsounds; // the loaded sounds.dat

extern BITMAP* background;
extern BITMAP* background_credits;
extern BITMAP* background_highscore;
extern BITMAP* background_highscore_type;
extern BITMAP* background_intro;
extern BITMAP* background_play;
extern BITMAP* background_settings;
extern BITMAP* blocks;
extern BITMAP* cbmpaz_18px;
extern BITMAP* erasbmp09_18px;
extern BITMAP* font_highscore_09;
extern BITMAP* game_over;
extern BITMAP* notice_font;
extern BITMAP* imenu[10];
extern BITMAP* isettings[6];
extern BITMAP* settings_imusic[5];
extern BITMAP* settings_isound[2];
// Rows of the settings screen after the sound effects: the music volume, the effects volume and
// Controls, plain and highlighted (400 x 36), and the two volumes' meters, 0 off to 4 (130 x 36).
extern BITMAP* settings_iextra[6];
extern BITMAP* settings_imusic_volume[5];
extern BITMAP* settings_ieffects_volume[5];
// The Controls screen: its items plain and highlighted, every key's cell (98 x 26, the cell of
// scancode k at y 26 k, a dash where no key is), the delays of kDelaySteps, and its messages
// (400 x 26 each, stacked).
extern BITMAP* background_controls;
extern BITMAP* icontrols[18];
extern BITMAP* controls_keys;
extern BITMAP* controls_delay[9];
extern BITMAP* controls_messages;
// The lettering of the play screen's hint, as coverage (white on black) in two bands of the grid
// Allegro's grab_font_from_bitmap reads: ASCII 32 to 126, then the arrows U+2190 to U+2193.
extern BITMAP* hint_font;

extern SAMPLE* new_level;
extern SAMPLE* stonefallen;
extern SAMPLE* stonemove;
extern MIDI* music[4];

constexpr int kImageCount = 85; // objects 0..84 of images.dat, 33 and 34 unused by the program
constexpr int kSoundCount = 7;

// One object of images.dat: where its handle lives, its name, and the size the screens'
// positions imply. The name is the handle's own ("imenu[4]"); the build stores the object under
// it without brackets (IMENU4_BMP).
struct ImageSlot {
    int index;
    BITMAP** handle; // null for the two objects the program does not use
    const char* name;
    int width;
    int height;
};

struct SoundSlot {
    int index;
    SAMPLE** sample; // exactly one of sample and tune is set
    MIDI** tune;
    // As for ImageSlot: new_level is stored as NEW_LEVEL_WAV, music[1] as MUSIC1_MID.
    const char* name;
};

extern const ImageSlot kImageSlots[kImageCount];
extern const SoundSlot kSoundSlots[kSoundCount];

// Before the window opens and before anything is written: the folder the game runs in is still
// there, and images.dat and sounds.dat in it are the ones built with the game. On failure returns
// false with error set to one line, as load_resources does, so a folder that is not the game's is
// left exactly as it was.
bool check_resources(std::string& error);

// Loads images.dat and sounds.dat from the working directory and fills every handle. Call after
// set_color_depth(16). On failure returns false and sets error to one line naming what failed and
// where it looked.
bool load_resources(std::string& error);

// The working directory for messages, with the home directory written as "~".
std::string shown_directory();
