// settings/settings.cpp: the settings screen.
#include "settings/settings.h"

#include "base/brondel.h"
#include "base/resources.h"
#include "platform/keys.h"
#include "platform/notice.h"
#include "platform/waits.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/sounds.h"

#include <allegro.h>

#include <string>
#include <vector>

namespace
{

constexpr int kLabelY[] = {116, 205, 412}; // item i's label, at x 0
constexpr int kMusicX = 0, kMusicY = 163;
constexpr int kSoundX = 150, kSoundY = 247;
constexpr int kChangePause = 100; // ms after every change; keys pressed meanwhile are dropped
constexpr int kUpPause = 60;      // ms after Up only, so a held Up steps at most this often

static_assert(sizeof(kLabelY) / sizeof(kLabelY[0]) == 3, "three items: music, sound, leave");

// Start-up reads both files through the range checks, and the keys only ever set values in range,
// so the guards below only matter for a value set by hand: anything that plays no track shows
// "no music", and any switch but 1 shows "off", as that is what the player hears.
BITMAP* music_picture(int m)
{
    return settings_imusic[m >= 0 && m <= 4 ? m : 4];
}

BITMAP* sound_picture(int on)
{
    return settings_isound[on == 1 ? 1 : 0];
}

void show_music()
{
    draw_sprite(screen, music_picture(sounds.current_music), kMusicX, kMusicY);
    pause_ms(kChangePause);
}

void show_sound()
{
    draw_sprite(screen, sound_picture(brondel.sound_on), kSoundX, kSoundY);
    pause_ms(kChangePause);
}

} // namespace

Settings::Settings(int last_point) : Brondel(), last_point(last_point) {}

void Settings::redraw_labels()
{
    for (int i = 0; i <= last_point; ++i) {
        draw_sprite(screen, isettings[2 * i + (i == point ? 1 : 0)], 0, kLabelY[i]);
    }
}

int Settings::point_down()
{
    point = point == last_point ? 0 : point + 1;
    redraw_labels();
    return point;
}

int Settings::point_up()
{
    point = point == 0 ? last_point : point - 1;
    redraw_labels();
    pause_ms(kUpPause);
    return point;
}

void Settings::set_point(int n)
{
    point = n;
}

bool store_music_choice = true;
bool store_sound_choice = true;

void save_settings()
{
    // The choices stay in force for this run either way, but the player should know that the next
    // run will not have them.
    struct Due {
        const char* name;
        int value;
        bool store;
    };
    std::vector<Due> due = {{"cm.dat", sounds.current_music, store_music_choice},
                            {"so.dat", brondel.sound_on, store_sound_choice}};
    for (;;) {
        // One deadline for the whole store: a copy that holds the folder is waited for once.
        const LockDeadline deadline = lock_deadline();
        std::vector<FileProblem> problems;
        bool kept_waiting = false;
        for (Due& d : due) {
            int error = 0;
            if (!d.store || write_setting(d.name, d.value, &error, deadline)) {
                d.store = false;
                continue;
            }
            problems.push_back({d.name, error});
            kept_waiting = kept_waiting || error == kLockHeld;
        }
        if (problems.empty()) {
            return;
        }
        if (window_closed()) {
            report_not_stored("your settings (music " + std::to_string(sounds.current_music) +
                                  ", sound effects " + (brondel.sound_on == 1 ? "on" : "off") + ")",
                              problems);
            return;
        }
        if (!kept_waiting) {
            tell_not_saved("Your settings", problems);
            return;
        }
        if (ask_to_try_again("Your settings", problems) == Retry::give_up) {
            return;
        }
    }
}

Next init_settings()
{
    // The value pictures go between the labels in this order; the leave label comes last.
    draw_sprite(screen, background_settings, 0, 0);
    draw_sprite(screen, isettings[1], 0, kLabelY[0]);
    draw_sprite(screen, isettings[2], 0, kLabelY[1]);
    draw_sprite(screen, sound_picture(brondel.sound_on), kSoundX, kSoundY);
    draw_sprite(screen, music_picture(sounds.current_music), kMusicX, kMusicY);
    draw_sprite(screen, isettings[4], 0, kLabelY[2]);
    settings.set_point(0);
    return start_settings(0);
}

std::optional<Next> settings_key_step(int& point)
{
    // Each test sees the point as the tests before it left it, so Down with Right acts on the
    // newly highlighted item.
    if (step_key(KEY_DOWN)) {
        point = settings.point_down();
    }
    if (step_key(KEY_UP)) {
        point = settings.point_up();
    }
    const bool choose = step_key(KEY_ENTER) || step_key(KEY_SPACE);
    // A choice the player makes is stored, even over a file that could not be read.
    const int music = sounds.current_music;
    const int sound = brondel.sound_on;
    if (step_key(KEY_RIGHT) && point == 0) {
        sounds.music_down();
        show_music();
    }
    if (choose && point == 0) {
        sounds.music_down();
        show_music();
    }
    if (choose && point == 1) {
        brondel.sound_on = brondel.sound_on == 1 ? 0 : 1;
        show_sound();
    }
    if (step_key(KEY_LEFT) && point == 1) {
        brondel.sound_on = 1;
        show_sound();
    }
    if (step_key(KEY_RIGHT) && point == 1) {
        brondel.sound_on = 0;
        show_sound();
    }
    if (step_key(KEY_LEFT) && point == 0) {
        sounds.music_up();
        show_music();
    }
    store_music_choice = store_music_choice || sounds.current_music != music;
    store_sound_choice = store_sound_choice || brondel.sound_on != sound;
    // Space does not leave: only Enter chooses the leave item.
    if (step_key(KEY_ESC) || (step_key(KEY_ENTER) && point == 2)) {
        save_settings();
        return Next{Screen::menu, 3};
    }
    return std::nullopt;
}

Next start_settings(int point)
{
    // Closing the window leaves the screen too, and leaving always saves.
    return run_key_steps(settings_key_step, point, save_settings);
}
