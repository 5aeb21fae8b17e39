// highscore/game_end.cpp: where a finished game's result goes.
#include "highscore/game_end.h"

#include "highscore/highscore_file.h"
#include "highscore/table_update.h"
#include "platform/notice.h"
#include "play/play.h"
#include "platform/waits.h"
#include "store/safe_file.h"

#include <string>

namespace
{

constexpr const char* kTableError = "damaged table";

Next menu_unless_closed(bool open)
{
    return Next{open ? Screen::menu : Screen::quit, 0};
}

// For a table that another copy of the game held too long: the result is kept while the player
// chooses, and true means try again. A window closed meanwhile gets one more short try.
bool try_again(int error)
{
    return error == kLockHeld && !window_closed() &&
           ask_to_try_again("Your result", {{kHighscoreFile, error}}) != Retry::give_up;
}

// What a closed window could not store, on standard error; the game then ends.
Next not_stored_at_the_end(int error)
{
    report_not_stored("your result (" + std::to_string(play.score) + " points, " +
                          std::to_string(play.lines) + " lines)",
                      {{kHighscoreFile, error}});
    return Next{Screen::quit, 0};
}

} // namespace

Next after_game()
{
    ReadState state = ReadState::read;
    int error = 0;
    for (read_table(kHighscoreFile, 0, &state, &error); state == ReadState::unreadable;
         read_table(kHighscoreFile, 0, &state, &error)) {
        if (try_again(error)) {
            continue;
        }
        if (window_closed()) {
            return not_stored_at_the_end(error);
        }
        if (error == kLockHeld) {
            return Next{Screen::menu, 0}; // given up by the player
        }
        return menu_unless_closed(tell_not_saved("Your result", {{kHighscoreFile, error}}, true));
    }
    if (play.is_highscore_valid() == 0) {
        // A damaged table would refuse every result from now on: it is kept for the player under
        // another name, and a fresh table takes its place.
        std::string moved_to;
        while (!set_aside_damaged_table(moved_to, &error)) {
            // Another copy of the game storing into it: the result is kept while the player waits.
            if (try_again(error)) {
                continue;
            }
            if (window_closed()) {
                return not_stored_at_the_end(error);
            }
            if (error == kLockHeld) {
                return Next{Screen::menu, 0}; // given up by the player
            }
            return menu_unless_closed(show_notice(
                kTableError, set_aside_failure_lines(shown_path(kHighscoreFile), error)));
        }
        if (!moved_to.empty() &&
            !show_notice(kTableError,
                         {kHighscoreError, "It was set aside as", shown_path(moved_to.c_str()),
                          "The table that comes with the game takes its place."})) {
            return Next{Screen::quit, 0};
        }
    }
    if (play.is_new_highscore() == 1) {
        return Next{Screen::new_highscore, 0};
    }
    return Next{Screen::menu, 0};
}
