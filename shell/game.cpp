// shell/game.cpp: start-up and the screen loop.
#include "shell/game.h"

#include "base/resources.h"
#include "highscore/highscore_file.h"
#include "highscore/highscore_screen.h"
#include "highscore/name_entry.h"
#include "highscore/table_place.h"
#include "platform/keys.h"
#include "platform/notice.h"
#include "platform/screen_choice.h"
#include "platform/session_end.h"
#include "platform/waits.h"
#include "play/play_screen.h"
#include "play/replay_screen.h"
#include "settings/settings.h"
#include "play/player_keys.h"
#include "settings/controls.h"
#include "settings/settings_file.h"
#include "settings/volume.h"
#include "shell/credits.h"
#include "shell/globals.h"
#include "store/safe_file.h"

#include <allegro.h>

#include <climits>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// Installed for the whole system, the game shows and stores into the shared table when the store
// beside it is setgid; else, and in a game built without it, the player's own.
void choose_table()
{
#ifdef BRONDEL_SYSTEM_TABLE_DIR
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
    folder.erase(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/'));
    use_table_place(find_table_place(folder + "/brondel-store", BRONDEL_SYSTEM_TABLE_DIR));
#endif
}

} // namespace

Next enter_screen(const Next& next)
{
    switch (next.screen) {
    case Screen::menu:
        return init_menu(next.item);
    case Screen::play:
        return init_play();
    case Screen::highscore:
        return init_highscore();
    case Screen::credits:
        return init_credits();
    case Screen::settings:
        return init_settings(next.item);
    case Screen::controls:
        return init_controls();
    case Screen::new_highscore:
        return init_new_highscore();
    case Screen::quit:
        break;
    }
    return Next{Screen::quit, 0};
}

void run_screens(Next next)
{
    while (next.screen != Screen::quit) {
        // A key still held from the screen just left does not act on the next one.
        hold_back_keys();
        next = enter_screen(next);
    }
}

bool init_game(std::string& error, const Replay* watch)
{
    // A display lost while a name is typed must not lose the result, and settings whose store
    // it cuts short are named as a closed window names them.
    save_before_lost_display = [] {
        store_entry_before_end();
        name_unstored_settings();
    };
    // A write killed half-way leaves its temporary file; the files themselves are whole. Every
    // file the game stores is named here, in the state folder and the configuration folder.
    for (const std::string& name :
         {std::string("highscore.dat"), std::string("cm.dat"), std::string("so.dat"),
          keys_file_path(), volume_file_path(), screen_choice_path()}) {
        if (!name.empty()) {
            remove_stale_temporaries(name);
        }
    }
    if (!load_resources(error)) {
        return false;
    }
    // From here on the window can say that the game waits for another copy of it.
    show_lock_waits();
    set_store_wait_shown(show_shared_store_wait);
    install_timer();
    choose_table();
    const bool table_ready = ensure_highscore_file();

    // A first run starts with track 0 and the effects on. A missing so.dat would read as 0 and
    // switch the effects off, so the defaults are stored first, as the table is, and read back;
    // a default that cannot be stored is played with all the same, and the player is told. A file
    // that is there but cannot be read is played with the default too, and is not stored over
    // unless the player changes that setting.
    std::vector<FileProblem> unsaved_defaults;
    std::vector<FileProblem> unread;
    const auto first_setting = [&](const char* name, int fallback, bool& store) {
        int why = 0;
        if (!ensure_setting_file(name, fallback, &why)) {
            unsaved_defaults.push_back({name, why});
            return fallback;
        }
        const SettingRead setting = read_setting(name);
        store = setting.known;
        if (!setting.known) {
            unread.push_back({name, setting.error});
            return fallback;
        }
        return setting.value;
    };
    sounds.current_music = valid_music_choice(first_setting("cm.dat", 0, store_music_choice));
    brondel.sound_on = valid_sound_choice(first_setting("so.dat", 1, store_sound_choice));

    acquire_screen();
    draw_sprite(screen, background_intro, 0, 0);
    release_screen();
    pause_ms(2000);
    brondel.highcolor_fade_out(5);
    // The player's own keys and volumes; what makes no sense never stops the game, and is told
    // once, below, with the rest is used.
    std::vector<std::string> choices_set_aside = read_player_volumes();
    const std::vector<std::string> keys_set_aside = read_player_keys();
    choices_set_aside.insert(choices_set_aside.end(), keys_set_aside.begin(), keys_set_aside.end());
    // The volume file's effects 0 is the settings screen's switch at off, so.dat's 0.
    const bool volume_silences = brondel.sound_on == 1 && effects_switch(1, volumes) == 0;
    brondel.sound_on = effects_switch(brondel.sound_on, volumes);
    sounds.set_music(sounds.current_music);
    pause_ms(400);
    // The effects so.dat's default switches on stay off where the volume file says 0.
    const std::string effects_played =
        volume_silences ? "no sound effects (the volume file's effects 0)" : "the sound effects on";
    if (!unsaved_defaults.empty()) {
        show_notice("not saved",
                    file_problem_lines("The first settings could not be stored in",
                                       unsaved_defaults, false,
                                       "The game plays the first track, with " + effects_played +
                                           ", until the settings are stored."));
    }
    if (!unread.empty()) {
        const bool music = !store_music_choice;
        const bool sound = !store_sound_choice;
        const std::string played = std::string(music ? "the first track" : "") +
                                   (music && sound ? ", with " : "") +
                                   (sound ? effects_played : "");
        show_notice("not read",
                    file_problem_lines("Your settings could not be read from", unread, true,
                                       "The game plays " + played +
                                           " in place of what it could not read, and leaves the "
                                           "file as it is unless you change that setting."));
    }
    if (!choices_set_aside.empty()) {
        show_notice("set aside", choices_set_aside);
    }
    if (!table_ready) {
        show_notice("not found", {"highscore.dat is a link to", shown_path(kHighscoreFile),
                                  "which does not exist. It was left as it is; the next result "
                                  "stored makes a new table there."});
    }

    if (watch) {
        if (!window_closed()) {
            watch_replay(*watch);
        }
        return true;
    }
    // The first menu is drawn here rather than by init_menu, so it has no 60 ms pause.
    draw_sprite(screen, background, 0, 0);
    for (int i = 0; i < 5; ++i) {
        draw_sprite(screen, imenu[2 * i + (i == 0 ? 1 : 0)], 0, 139 + 50 * i);
    }
    if (!window_closed()) {
        hold_back_keys();
        run_screens(start_menu(0));
    }
    return true;
}
