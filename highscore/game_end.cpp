// highscore/game_end.cpp: where a finished game's result goes.
#include "highscore/game_end.h"

#include "base/failed_store.h"
#include "highscore/highscore_file.h"
#include "highscore/table_update.h"
#include "platform/notice.h"
#include "play/play.h"
#include "platform/waits.h"

#include <functional>
#include <optional>
#include <string>

namespace
{

constexpr const char* kTableError = "damaged table";

Next menu_unless_closed(bool open)
{
    return Next{open ? Screen::menu : Screen::quit, 0};
}

// What follows a table that could not be read or set aside: nothing when the player tries again;
// else the game's end for a closed window, the menu for a result the player gave up, or the menu
// once tell has told the player why (the game's end when the window closed meanwhile).
std::optional<Next> after_failure(int error, bool unreadable, const std::function<void()>& tell)
{
    const std::string words = "your result (" + std::to_string(play.score) + " points, " +
                              std::to_string(play.lines) + " lines)";
    switch (
        after_failed_store({"Your result", words, {{kHighscoreFile, error}}, unreadable}, tell)) {
    case AfterFailure::again:
        return std::nullopt;
    case AfterFailure::reported:
        return Next{Screen::quit, 0};
    case AfterFailure::given_up:
    case AfterFailure::told:
        break;
    }
    return menu_unless_closed(!window_closed());
}

} // namespace

Next after_game()
{
    ReadState state = ReadState::read;
    int error = 0;
    for (read_table(kHighscoreFile, 0, &state, &error); state == ReadState::unreadable;
         read_table(kHighscoreFile, 0, &state, &error)) {
        if (const auto next = after_failure(error, true, nullptr)) {
            return *next;
        }
    }
    if (play.is_highscore_valid() == 0) {
        // A damaged table would refuse every result from now on: it is kept for the player under
        // another name, and a fresh table takes its place.
        std::string moved_to;
        while (!set_aside_damaged_table(moved_to, &error)) {
            // Another copy of the game storing into it: the result is kept while the player waits.
            if (const auto next = after_failure(error, false, [&] {
                    show_notice(kTableError,
                                set_aside_failure_lines(shown_path(kHighscoreFile), error));
                })) {
                return *next;
            }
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
