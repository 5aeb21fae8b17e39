// base/resources.cpp: the object-index maps of images.dat and sounds.dat, and their loading.
#include "base/resources.h"

#include "platform/notice.h"
#include "platform/sound_setup.h"
#include "store/resource_check.h"
#include "store/safe_file.h"

#include <unistd.h>

#include <cerrno>

DATAFILE* images = nullptr;
DATAFILE* fsounds = nullptr;

BITMAP* background = nullptr;
BITMAP* background_credits = nullptr;
BITMAP* background_highscore = nullptr;
BITMAP* background_highscore_type = nullptr;
BITMAP* background_intro = nullptr;
BITMAP* background_play = nullptr;
BITMAP* background_settings = nullptr;
BITMAP* blocks = nullptr;
BITMAP* cbmpaz_18px = nullptr;
BITMAP* erasbmp09_18px = nullptr;
BITMAP* font_highscore_09 = nullptr;
BITMAP* game_over = nullptr;
BITMAP* notice_font = nullptr;
BITMAP* imenu[10] = {};
BITMAP* isettings[6] = {};
BITMAP* settings_imusic[5] = {};
BITMAP* settings_isound[2] = {};
BITMAP* settings_iextra[6] = {};
BITMAP* settings_imusic_volume[5] = {};
BITMAP* settings_ieffects_volume[5] = {};
BITMAP* background_controls = nullptr;
BITMAP* icontrols[18] = {};
BITMAP* controls_keys = nullptr;
BITMAP* controls_delay[9] = {};
BITMAP* controls_messages = nullptr;
BITMAP* hint_font = nullptr;

SAMPLE* new_level = nullptr;
SAMPLE* stonefallen = nullptr;
SAMPLE* stonemove = nullptr;
MIDI* music[4] = {};

// The build packs images.dat and sounds.dat in the order of these two tables, each object under
// its row's name (resources/object_list.py reads them); the unit tests check that every handle
// gets the object stored under its own name.
//
// Sizes follow from where the screens draw: full-screen backgrounds, menu items stacked 50 pixels
// apart from y 139, settings labels and values 40 high, glyph strips of 10 digits or 26 letters,
// and four 238 x 171 game-over pictures in the quadrants of game_over. The panels' lettering is as
// wide as the advances of its 95 glyphs in DejaVu Sans at 12 pixels, and three bands high.
const ImageSlot kImageSlots[kImageCount] = {
    {0, &background, "background", 400, 500},
    {1, &background_credits, "background_credits", 400, 500},
    {2, &background_highscore, "background_highscore", 400, 500},
    {3, &background_highscore_type, "background_highscore_type", 400, 500},
    {4, &background_intro, "background_intro", 400, 500},
    {5, &background_play, "background_play", 400, 500},
    {6, &background_settings, "background_settings", 400, 500},
    {7, &blocks, "blocks", 100, 20},
    {8, &cbmpaz_18px, "cbmpaz_18px", 520, 22},
    {9, &erasbmp09_18px, "erasbmp09_18px", 150, 20},
    {10, &font_highscore_09, "font_highscore_09", 124, 20},
    {11, &game_over, "game_over", 476, 342},
    {12, &imenu[4], "imenu[4]", 400, 50},
    {13, &imenu[5], "imenu[5]", 400, 50},
    {14, &imenu[8], "imenu[8]", 400, 50},
    {15, &imenu[9], "imenu[9]", 400, 50},
    {16, &imenu[2], "imenu[2]", 400, 50},
    {17, &imenu[3], "imenu[3]", 400, 50},
    {18, &imenu[0], "imenu[0]", 400, 50},
    {19, &imenu[1], "imenu[1]", 400, 50},
    {20, &imenu[6], "imenu[6]", 400, 50},
    {21, &imenu[7], "imenu[7]", 400, 50},
    {22, &isettings[4], "isettings[4]", 400, 40},
    {23, &isettings[5], "isettings[5]", 400, 40},
    {24, &settings_imusic[0], "settings_imusic[0]", 400, 40},
    {25, &settings_imusic[1], "settings_imusic[1]", 400, 40},
    {26, &settings_imusic[2], "settings_imusic[2]", 400, 40},
    {27, &settings_imusic[3], "settings_imusic[3]", 400, 40},
    {28, &settings_imusic[4], "settings_imusic[4]", 400, 40},
    {29, &settings_isound[1], "settings_isound[1]", 160, 40},
    {30, &settings_isound[0], "settings_isound[0]", 160, 40},
    {31, &isettings[0], "isettings[0]", 400, 40},
    {32, &isettings[1], "isettings[1]", 400, 40},
    // The game's icon, kept with the pictures but not drawn by the game.
    {33, nullptr, "icon32", 32, 32},
    {34, nullptr, "icon64", 64, 64},
    {35, &isettings[2], "isettings[2]", 400, 40},
    {36, &isettings[3], "isettings[3]", 400, 40},
    {37, &notice_font, "notice_font", 781, 49},
    // The volumes and the Controls screen, added after the pictures above.
    {38, &settings_iextra[0], "settings_iextra[0]", 400, 36},
    {39, &settings_iextra[1], "settings_iextra[1]", 400, 36},
    {40, &settings_iextra[2], "settings_iextra[2]", 400, 36},
    {41, &settings_iextra[3], "settings_iextra[3]", 400, 36},
    {42, &settings_iextra[4], "settings_iextra[4]", 400, 36},
    {43, &settings_iextra[5], "settings_iextra[5]", 400, 36},
    {44, &settings_imusic_volume[0], "settings_imusic_volume[0]", 130, 36},
    {45, &settings_imusic_volume[1], "settings_imusic_volume[1]", 130, 36},
    {46, &settings_imusic_volume[2], "settings_imusic_volume[2]", 130, 36},
    {47, &settings_imusic_volume[3], "settings_imusic_volume[3]", 130, 36},
    {48, &settings_imusic_volume[4], "settings_imusic_volume[4]", 130, 36},
    {49, &settings_ieffects_volume[0], "settings_ieffects_volume[0]", 130, 36},
    {50, &settings_ieffects_volume[1], "settings_ieffects_volume[1]", 130, 36},
    {51, &settings_ieffects_volume[2], "settings_ieffects_volume[2]", 130, 36},
    {52, &settings_ieffects_volume[3], "settings_ieffects_volume[3]", 130, 36},
    {53, &settings_ieffects_volume[4], "settings_ieffects_volume[4]", 130, 36},
    {54, &background_controls, "background_controls", 400, 500},
    {55, &icontrols[0], "icontrols[0]", 400, 34},
    {56, &icontrols[1], "icontrols[1]", 400, 34},
    {57, &icontrols[2], "icontrols[2]", 400, 34},
    {58, &icontrols[3], "icontrols[3]", 400, 34},
    {59, &icontrols[4], "icontrols[4]", 400, 34},
    {60, &icontrols[5], "icontrols[5]", 400, 34},
    {61, &icontrols[6], "icontrols[6]", 400, 34},
    {62, &icontrols[7], "icontrols[7]", 400, 34},
    {63, &icontrols[8], "icontrols[8]", 400, 34},
    {64, &icontrols[9], "icontrols[9]", 400, 34},
    {65, &icontrols[10], "icontrols[10]", 400, 34},
    {66, &icontrols[11], "icontrols[11]", 400, 34},
    {67, &icontrols[12], "icontrols[12]", 400, 34},
    {68, &icontrols[13], "icontrols[13]", 400, 34},
    {69, &icontrols[14], "icontrols[14]", 400, 36},
    {70, &icontrols[15], "icontrols[15]", 400, 36},
    {71, &icontrols[16], "icontrols[16]", 400, 36},
    {72, &icontrols[17], "icontrols[17]", 400, 36},
    {73, &controls_keys, "controls_keys", 98, 3328},
    {74, &controls_delay[0], "controls_delay[0]", 200, 34},
    {75, &controls_delay[1], "controls_delay[1]", 200, 34},
    {76, &controls_delay[2], "controls_delay[2]", 200, 34},
    {77, &controls_delay[3], "controls_delay[3]", 200, 34},
    {78, &controls_delay[4], "controls_delay[4]", 200, 34},
    {79, &controls_delay[5], "controls_delay[5]", 200, 34},
    {80, &controls_delay[6], "controls_delay[6]", 200, 34},
    {81, &controls_delay[7], "controls_delay[7]", 200, 34},
    {82, &controls_delay[8], "controls_delay[8]", 200, 34},
    {83, &controls_messages, "controls_messages", 400, 390},
    // The play screen's hint, written from the keys in force.
    {84, &hint_font, "hint_font", 781, 33},
};

const SoundSlot kSoundSlots[kSoundCount] = {
    {0, nullptr, &music[1], "music[1]"},       {1, &new_level, nullptr, "new_level"},
    {2, nullptr, &music[3], "music[3]"},       {3, nullptr, &music[2], "music[2]"},
    {4, &stonefallen, nullptr, "stonefallen"}, {5, &stonemove, nullptr, "stonemove"},
    {6, nullptr, &music[0], "music[0]"},
};

namespace
{

int count_objects(const DATAFILE* file)
{
    int n = 0;
    while (file[n].type != DAT_END) {
        ++n;
    }
    return n;
}

bool fill_images(std::string& error)
{
    if (count_objects(images) < kImageCount) {
        error = "images.dat holds too few pictures in " + shown_directory();
        return false;
    }
    for (const ImageSlot& slot : kImageSlots) {
        if (images[slot.index].type != DAT_BITMAP) {
            error = "images.dat object " + std::to_string(slot.index) + " is not a picture in " +
                    shown_directory();
            return false;
        }
        if (slot.handle) {
            *slot.handle = static_cast<BITMAP*>(images[slot.index].dat);
        }
    }
    // The failure panel sits below the handles, so it is handed its letters.
    notice_letters = cbmpaz_18px;
    notice_glyphs = notice_font;
    return true;
}

bool fill_sounds(std::string& error)
{
    if (count_objects(fsounds) < kSoundCount) {
        error = "sounds.dat holds too few sounds in " + shown_directory();
        return false;
    }
    for (const SoundSlot& slot : kSoundSlots) {
        const int expected = slot.sample ? DAT_SAMPLE : DAT_MIDI;
        if (fsounds[slot.index].type != expected) {
            error = "sounds.dat object " + std::to_string(slot.index) +
                    " is of the wrong kind in " + shown_directory();
            return false;
        }
        if (slot.sample) {
            *slot.sample = static_cast<SAMPLE*>(fsounds[slot.index].dat);
        } else {
            *slot.tune = static_cast<MIDI*>(fsounds[slot.index].dat);
        }
    }
    return true;
}

bool load_one(const char* name, const Fingerprint& built, DATAFILE*& file, std::string& error)
{
    if (!check_resource_file(name, built, shown_directory(), error)) {
        return false;
    }
    file = load_datafile(name);
    if (!file) {
        error = std::string(name) + " could not be read in " + shown_directory();
        return false;
    }
    return true;
}

// The music synth's instruments: the library finds patches.dat by itself (beside the program,
// or where its configuration says) and reads it when a tune first plays, where a damaged file
// crashes it as surely as the loader. Look where the library will look, with its own arguments.
bool check_patches(std::string& error)
{
    char found[1024];
    const char* configured = get_config_string("sound", "patches", nullptr);
    if (find_allegro_resource(found, configured, nullptr, "patches.dat", "default.cfg", "ULTRADIR",
                              "midi", sizeof found) != 0) {
        return true; // no patches: the music stays silent, nothing crashes
    }
    const std::string path = std::string(found).substr(0, std::string(found).find('#'));
    const std::size_t slash = path.rfind('/');
    if (path.substr(slash + 1) != "patches.dat") {
        return true; // a patch set of the player's own, not this build's
    }
    return check_resource_file(
        path, kBuiltPatches,
        slash == std::string::npos ? "." : home_as_tilde(path.substr(0, slash)), error);
}

} // namespace

std::string shown_directory()
{
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) {
        return "the current directory";
    }
    return home_as_tilde(buffer);
}

bool check_resources(std::string& error)
{
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer) && errno == ENOENT) {
        error = "the folder the game was started in no longer exists";
        return false;
    }
    return check_resource_file("images.dat", kBuiltImages, shown_directory(), error) &&
           check_resource_file("sounds.dat", kBuiltSounds, shown_directory(), error);
}

bool load_resources(std::string& error)
{
    if (!(load_one("images.dat", kBuiltImages, images, error) && fill_images(error) &&
          load_one("sounds.dat", kBuiltSounds, fsounds, error) && fill_sounds(error) &&
          check_patches(error))) {
        return false;
    }
    load_music_instruments();
    return true;
}
