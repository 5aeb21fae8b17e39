// play/replay_screen.cpp: a recorded game watched in the window.
#include "play/replay_screen.h"

#include "base/brondel.h"
#include "base/resources.h"
#include "platform/keys.h"
#include "platform/notice.h"
#include "platform/waits.h"
#include "play/hint_line.h"
#include "play/play.h"
#include "play/play_loop.h"
#include "play/play_screen.h"

#include <allegro.h>

#include <chrono>

namespace
{

constexpr int kSpeeds[] = {1, 2, 4};
constexpr int kFastest = sizeof(kSpeeds) / sizeof(kSpeeds[0]) - 1;
// Between two looks at the clock and the keys: a quarter of a key window at the fastest.
constexpr int kFrameMs = 4;

using Clock = std::chrono::steady_clock;

} // namespace

bool watch_replay(const Replay& replay)
{
    draw_sprite(screen, background, 0, 0);
    draw_sprite(screen, background_play, 0, 0);
    // The watcher's own keys, where the player's stand in a game.
    draw_hint_words(u8"P pause   \u2192 faster   \u2190 slower   Esc leave");
    PlayLoop loop(play);
    loop.effects_on = brondel.sound_on == 1;
    ReplayRun run(replay, loop, play);
    loop.announce_start();
    hold_back_keys();
    clear_keybuf();
    int speed = 0;
    // The passes are paced from here: so many ticks of play a second, times the speed.
    Clock::time_point since = Clock::now();
    long passes_since = 0;
    while (run.step()) {
        const long due =
            passes_since +
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count() *
                kTicksPerSecond * kSpeeds[speed] / 1000;
        if (run.passes() < due) {
            continue;
        }
        pause_ms(kFrameMs);
        if (window_closed()) {
            return false;
        }
        if (keyboard_needs_poll()) {
            poll_keyboard();
        }
        bool paced_anew = false;
        while (keypressed()) {
            int scancode = 0;
            ureadkey(&scancode);
            if (scancode == KEY_ESC) {
                return true;
            }
            if (scancode == KEY_P) {
                const PausePanel panel(PauseCause::key, kWell, kNextBox);
                if (wait_key() < 0) {
                    return false;
                }
            } else if (scancode == KEY_RIGHT && speed < kFastest) {
                ++speed;
            } else if (scancode == KEY_LEFT && speed > 0) {
                --speed;
            }
            paced_anew = true;
        }
        if (paced_anew) {
            clear_keybuf();
            since = Clock::now();
            passes_since = run.passes();
        }
    }
    // The game's last well and counters stay, without the game-over picture over them.
    hold_back_keys();
    return wait_key() >= 0;
}
