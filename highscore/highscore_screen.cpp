// highscore/highscore_screen.cpp: the highscore table screen.
#include "highscore/highscore_screen.h"

#include "base/resources.h"
#include "highscore/highscore_file.h"
#include "platform/keys.h"
#include "platform/notice.h"
#include "play/play.h"

#include <allegro.h>

namespace
{

// Where the rows would be: the middle of the table, across its width.
constexpr int kTableCentre = 200;
constexpr int kUnreadTop = 96 + 23 * 6;

} // namespace

Next init_highscore()
{
    draw_sprite(screen, background_highscore, 0, 0);
    return start_highscore();
}

Next start_highscore()
{
    // A table that is there but cannot be read is not an empty one: the player hears why it is
    // not shown, and the file stays as it is.
    ReadState state = ReadState::read;
    int error = 0;
    read_table(kHighscoreFile, 0, &state, &error);
    if (state == ReadState::unreadable) {
        const bool open =
            show_notice("not read", file_problem_lines("The highscore table could not be read from",
                                                       {{kHighscoreFile, error}}, false,
                                                       "It was left as it is."));
        if (!open) {
            return Next{Screen::quit, 0};
        }
        // Fourteen rows of nothing would pass for a table that was read: the screen says what is
        // true instead.
        draw_sprite(screen, background_highscore, 0, 0);
        draw_words("could not be read", kTableCentre, kUnreadTop);
        return wait_key() < 0 ? Next{Screen::quit, 0} : Next{Screen::menu, 1};
    }
    // A damaged table is still shown, as far as it can be read, once the player has been told.
    if (!play.is_highscore_valid()) {
        if (!show_notice("damaged table", {kHighscoreError})) {
            return Next{Screen::quit, 0};
        }
        draw_sprite(screen, background_highscore, 0, 0);
    }
    play.output_highscore();
    if (wait_key() < 0) {
        return Next{Screen::quit, 0};
    }
    return Next{Screen::menu, 1};
}
