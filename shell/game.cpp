// shell/game.cpp: start-up and the screen loop.
#include "shell/game.h"

#include "highscore/highscore_file.h"
#include "highscore/highscore_screen.h"
#include "highscore/name_entry.h"
#include "play/play_screen.h"
#include "play/player_keys.h"
#include "settings/controls.h"
#include "settings/settings_file.h"
#include "settings/volume.h"
#include "shell/credits.h"
#include "shell/globals.h"
#include "platform/notice.h"
#include "platform/session_end.h"
#include "shell/resources.h"
#include "store/safe_file.h"
#include "platform/keys.h"
#include "platform/waits.h"

#include <allegro.h>

#include <vector>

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

bool init_game(std::string& error)
{
    // A display lost while a name is typed must not lose the result.
    save_before_lost_display = store_entry_in_progress;
    // A write killed half-way leaves its temporary file; the state files themselves are whole.
    for (const char* name : {"highscore.dat", "cm.dat", "so.dat"}) {
        remove_stale_temporaries(name);
    }
    // A first run starts with track 0 and the effects on. A missing so.dat would read as 0 and
    // switch the effects off, so the defaults are stored first, as the table is, and read back;
    // a default that cannot be stored is played with all the same, and the player is told.
    std::vector<FileProblem> unsaved_defaults;
    const auto first_setting = [&unsaved_defaults](const char* name, int fallback) {
        int why = 0;
        if (ensure_setting_file(name, fallback, &why)) {
            return read_setting(name);
        }
        unsaved_defaults.push_back({name, why});
        return fallback;
    };
    sounds.current_music = valid_music_choice(first_setting("cm.dat", 0));
    brondel.sound_on = valid_sound_choice(first_setting("so.dat", 1));

    if (!load_resources(error)) {
        return false;
    }
    install_timer();
    const bool table_ready = ensure_highscore_file();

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
    sounds.set_music(sounds.current_music);
    pause_ms(400);
    if (!unsaved_defaults.empty()) {
        show_notice("not saved",
                    file_problem_lines("The first settings could not be stored in",
                                       unsaved_defaults, false,
                                       "The game plays the first track, with the sound effects "
                                       "on, until the settings are stored."));
    }
    if (!choices_set_aside.empty()) {
        show_notice("set aside", choices_set_aside);
    }
    if (!table_ready) {
        show_notice("not found", {"highscore.dat is a link to", shown_path(kHighscoreFile),
                                  "which does not exist. It was left as it is; the next result "
                                  "stored makes a new table there."});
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
