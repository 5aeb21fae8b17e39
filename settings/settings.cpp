// settings/settings.cpp: the settings screen.
#include "settings/settings.h"

#include "base/brondel.h"
#include "base/failed_store.h"
#include "base/resources.h"
#include "platform/keys.h"
#include "platform/waits.h"
#include "settings/settings_file.h"
#include "settings/sounds.h"
#include "settings/volume.h"
#include "store/file_errors.h"

#include <allegro.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// The items in order: the label's pictures (plain, then highlighted) and where they go, at x 0.
// The music and the sound effects are the game's first; the volumes and Controls come before Back.
struct Item {
    BITMAP** labels;
    int y;
};
const Item kItems[] = {
    {&isettings[0], 116},       // music
    {&isettings[2], 205},       // sound effects
    {&settings_iextra[0], 290}, // music volume
    {&settings_iextra[2], 326}, // effects volume
    {&settings_iextra[4], 368}, // controls
    {&isettings[4], 412},       // back
};
constexpr int kItemCount = sizeof(kItems) / sizeof(kItems[0]);
constexpr int kMusicItem = 0, kSoundItem = 1, kMusicVolumeItem = 2, kEffectsVolumeItem = 3,
              kControlsItem = 4, kBackItem = 5;
static_assert(kBackItem == kItemCount - 1, "Back is the last item");

constexpr int kMusicX = 0, kMusicY = 163;
constexpr int kSoundX = 150, kSoundY = 247;
constexpr int kVolumeX = 236;     // the meters, on the rows of their items
constexpr int kChangePause = 100; // ms after every change; keys pressed meanwhile are dropped
constexpr int kUpPause = 60;      // ms after Up only, so a held Up steps at most this often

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

// The effects' meter reads off while so.dat says off, whatever step they would play at.
int effects_step()
{
    return brondel.sound_on == 1 ? volumes.effects : 0;
}

void draw_volumes()
{
    draw_sprite(screen, settings_imusic_volume[volumes.music], kVolumeX,
                kItems[kMusicVolumeItem].y);
    draw_sprite(screen, settings_ieffects_volume[effects_step()], kVolumeX,
                kItems[kEffectsVolumeItem].y);
}

void show_sound()
{
    // Switched on over a volume file's 0, the effects need a step to be heard at.
    if (brondel.sound_on == 1) {
        volumes.effects = effects_step_on(volumes);
    }
    draw_sprite(screen, sound_picture(brondel.sound_on), kSoundX, kSoundY);
    draw_volumes();
    pause_ms(kChangePause);
}

void show_music_volume(int step)
{
    sounds.set_music_volume(step);
    draw_volumes();
    pause_ms(kChangePause);
}

// Step 0 is the effects switched off, as so.dat says it; the player hears the new loudness.
void show_effects_volume(int step)
{
    brondel.sound_on = step > 0 ? 1 : 0;
    if (step > 0) {
        volumes.effects = step;
        play_sample(stonemove, effects_loudness(), 128, 1000, 0);
    }
    show_sound();
}

} // namespace

Settings::Settings(int last_point) : Brondel(), last_point(last_point) {}

void Settings::redraw_labels()
{
    for (int i = 0; i <= last_point && i < kItemCount; ++i) {
        draw_sprite(screen, kItems[i].labels[i == point ? 1 : 0], 0, kItems[i].y);
    }
    // The volumes' rows are whole rows: their meters go back on top.
    draw_volumes();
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

namespace
{

// The settings a store has still to write, kept for a display lost meanwhile: the thread that
// ends the game then names them, as a closed window's store does. Guarded by unstored_mutex, as
// that thread may be any thread.
std::mutex unstored_mutex;
std::string unstored_words;
std::vector<FileProblem> unstored;

void keep_unstored(const std::string& words, const std::vector<FileProblem>& due)
{
    const std::lock_guard<std::mutex> lock(unstored_mutex);
    unstored_words = words;
    unstored = due;
}

} // namespace

bool store_music_choice = true;
bool store_sound_choice = true;

void name_unstored_settings()
{
    const std::lock_guard<std::mutex> lock(unstored_mutex);
    report_not_stored(unstored_words, unstored);
    unstored.clear();
}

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
    static std::string volume_path;
    volume_path = volume_file_path();
    bool store_volumes = true;
    const std::string words = "your settings (music " + std::to_string(sounds.current_music) +
                              ", sound effects " + (brondel.sound_on == 1 ? "on" : "off") + ")";
    for (;;) {
        std::vector<FileProblem> problems;
        int error = 0;
        // The volumes live in the player's configuration folder, which no other copy locks: stored
        // first, they are never held up behind the state files' wait.
        if (store_volumes) {
            if (save_player_volumes(error)) {
                store_volumes = false;
            } else {
                problems.push_back({volume_path.c_str(), error});
            }
        }
        // Until a state file is stored it is named as kept waiting: a display lost meanwhile ends
        // the game in its wait, or before its turn behind the same lock of the folder.
        const auto keep_from = [&](std::size_t next) {
            std::vector<FileProblem> left = problems;
            for (std::size_t i = next; i < due.size(); ++i) {
                if (due[i].store) {
                    left.push_back({due[i].name, kLockHeld});
                }
            }
            keep_unstored(words, left);
        };
        keep_from(0);
        // One deadline for the whole store: a copy that holds the folder is waited for once.
        const LockDeadline deadline = lock_deadline();
        for (std::size_t i = 0; i < due.size(); ++i) {
            Due& d = due[i];
            if (!d.store || write_setting(d.name, d.value, &error, deadline)) {
                d.store = false;
            } else {
                problems.push_back({d.name, error});
            }
            keep_from(i + 1);
        }
        if (problems.empty()) {
            return;
        }
        if (window_closed()) {
            name_unstored_settings();
            return;
        }
        const AfterFailure next = after_failed_store({"Your settings", words, problems});
        if (next != AfterFailure::again) {
            keep_unstored(words, {});
            return;
        }
    }
}

Next init_settings(int point)
{
    // The value pictures go between the labels in this order; the leave label comes last.
    draw_sprite(screen, background_settings, 0, 0);
    settings.set_point(point);
    draw_sprite(screen, kItems[0].labels[point == 0 ? 1 : 0], 0, kItems[0].y);
    draw_sprite(screen, kItems[1].labels[point == 1 ? 1 : 0], 0, kItems[1].y);
    draw_sprite(screen, sound_picture(brondel.sound_on), kSoundX, kSoundY);
    draw_sprite(screen, music_picture(sounds.current_music), kMusicX, kMusicY);
    for (int i = 2; i < kItemCount; ++i) {
        draw_sprite(screen, kItems[i].labels[point == i ? 1 : 0], 0, kItems[i].y);
    }
    draw_volumes();
    return start_settings(point);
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
    // The volumes: Left softer, Right louder, Enter and Space louder and from the loudest to off.
    const int louder = step_key(KEY_RIGHT) ? 1 : step_key(KEY_LEFT) ? -1 : 0;
    if (point == kMusicVolumeItem && (louder != 0 || choose)) {
        const int step = volumes.music + (choose ? 1 : louder);
        show_music_volume(choose ? step % kVolumeSteps : std::clamp(step, 0, kFullVolume));
    }
    if (point == kEffectsVolumeItem && (louder != 0 || choose)) {
        const int step = effects_step() + (choose ? 1 : louder);
        show_effects_volume(choose ? step % kVolumeSteps : std::clamp(step, 0, kFullVolume));
    }
    store_music_choice = store_music_choice || sounds.current_music != music;
    store_sound_choice = store_sound_choice || brondel.sound_on != sound;
    if (choose && point == kControlsItem) {
        return Next{Screen::controls, 0};
    }
    // Space does not leave: only Enter chooses the leave item.
    if (step_key(KEY_ESC) || (step_key(KEY_ENTER) && point == kBackItem)) {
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
