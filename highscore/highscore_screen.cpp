// highscore/highscore_screen.cpp: the highscore table screen.
#include "highscore/highscore_screen.h"

#include "base/resources.h"
#include "highscore/highscore_file.h"
#include "highscore/table_replays.h"
#include "platform/keys.h"
#include "platform/notice.h"
#include "play/play.h"
#include "play/replay_file.h"
#include "play/replay_screen.h"

#include <allegro.h>

#include <vector>

namespace
{

// Where the rows would be: the middle of the table, across its width.
constexpr int kTableCentre = 200;
constexpr int kUnreadTop = 96 + 23 * 6;

// The rows as highscore_table.cpp draws them, and the frame around the row chosen to watch.
constexpr int kRowTop = 96;
constexpr int kRowStep = 23;
constexpr int kFrameLeft = 21;
constexpr int kFrameRight = 379;
// The sign, in the library's small letters, between the table and the background's own line.
constexpr int kSignTop = 96 + 23 * 14 + 22;
constexpr int kFrameColour[] = {222, 224, 246};

// The rows whose game was recorded, and their replays.
struct Watchable {
    int row;
    Replay replay;
};

std::vector<Watchable> watchable_rows()
{
    std::vector<Watchable> rows;
    const std::vector<std::string> paths = table_replay_paths(read_table(kHighscoreFile));
    for (std::size_t r = 0; r < paths.size(); ++r) {
        std::string bytes;
        std::string why;
        Watchable w{static_cast<int>(r), Replay()};
        if (read_replay_file(paths[r], bytes, why) && decode_replay(bytes, w.replay, why)) {
            rows.push_back(std::move(w));
        }
    }
    return rows;
}

// The frame's two lines lie in the gaps between the rows, so putting the background back there
// takes nothing of a row away.
void frame_row(int row, bool shown)
{
    const int top = kRowTop + kRowStep * row - 1;
    const int bottom = top + kRowStep;
    if (shown) {
        const int colour = makecol(kFrameColour[0], kFrameColour[1], kFrameColour[2]);
        rect(screen, kFrameLeft, top, kFrameRight, bottom, colour);
        return;
    }
    blit(background_highscore, screen, kFrameLeft, top, kFrameLeft, top,
         kFrameRight - kFrameLeft + 1, 1);
    blit(background_highscore, screen, kFrameLeft, bottom, kFrameLeft, bottom,
         kFrameRight - kFrameLeft + 1, 1);
    blit(background_highscore, screen, kFrameLeft, top, kFrameLeft, top, 1, kRowStep + 1);
    blit(background_highscore, screen, kFrameRight, top, kFrameRight, top, 1, kRowStep + 1);
}

// With rows to watch: Up and Down choose one, Enter watches it, and any other key leaves, as
// every key does on a table without them.
Next choose_a_game(const std::vector<Watchable>& rows)
{
    textout_centre_ex(screen, font, "Up, Down: choose a game   Enter: watch it", kTableCentre,
                      kSignTop, makecol(kFrameColour[0], kFrameColour[1], kFrameColour[2]), -1);
    int chosen = -1;
    for (;;) {
        if (wait_key() < 0) {
            return Next{Screen::quit, 0};
        }
        const int scancode = waited_scancode();
        if (scancode == KEY_UP || scancode == KEY_DOWN) {
            if (chosen >= 0) {
                frame_row(rows[chosen].row, false);
            }
            const int count = static_cast<int>(rows.size());
            chosen = chosen < 0 ? (scancode == KEY_DOWN ? 0 : count - 1)
                                : (chosen + (scancode == KEY_DOWN ? 1 : count - 1)) % count;
            frame_row(rows[chosen].row, true);
            continue;
        }
        if ((scancode == KEY_ENTER || scancode == KEY_ENTER_PAD) && chosen >= 0) {
            if (!watch_replay(rows[chosen].replay)) {
                return Next{Screen::quit, 0};
            }
            return Next{Screen::highscore, 0};
        }
        return Next{Screen::menu, 1};
    }
}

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
    const std::vector<Watchable> rows = watchable_rows();
    if (!rows.empty()) {
        return choose_a_game(rows);
    }
    if (wait_key() < 0) {
        return Next{Screen::quit, 0};
    }
    return Next{Screen::menu, 1};
}
