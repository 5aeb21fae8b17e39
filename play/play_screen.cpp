// play/play_screen.cpp: the play screen: the play clock, the game's start and its loop.
#include "play/play_screen.h"

#include "base/brondel.h"
#include "base/resources.h"
#include "highscore/game_end.h"
#include "play/hint_line.h"
#include "play/play_clock.h"
#include "play/player_keys.h"
#include "platform/keys.h"
#include "platform/notice.h"
#include "platform/waits.h"
#include "play/play.h"
#include "play/replay_file.h"

#include <allegro.h>

#include <limits>

PlayReport last_play_report;

namespace
{

// Read by the loop and, for the press stamps, by the keyboard thread.
PlayClock play_clock;

// The tick of the first play key pressed or released since the loop last looked, or kNoKeyEvent.
constexpr int kNoKeyEvent = std::numeric_limits<int>::max();
std::atomic<int> first_key_event{kNoKeyEvent};
PlayInput input;
// What the game in play does, for its replay.
ReplayRecorder recorder;

// Runs on the library's keyboard thread, which wakes the loop after it.
void on_play_key(int scancode, bool pressed)
{
    const unsigned which = play_key(player_keys, scancode);
    if (which == 0) {
        return;
    }
    const int now = count_ticks();
    if (pressed) {
        input.press(which, now, scancode);
    } else {
        input.release(which, scancode);
    }
    int none = kNoKeyEvent;
    first_key_event.compare_exchange_strong(none, now);
}

bool key_event()
{
    return first_key_event.load() != kNoKeyEvent;
}

// Sleeps until tick `until`, a play key's event or the close button, and returns the tick. The loss
// of the focus does not wake it: the window that gets the focus is told of a loss too, just before,
// and the next due tick's wake finds that undone. The keys of other screens' waits and of keys play
// does not use wake it too, early; it sleeps again.
int wait_until_tick(int until)
{
    int now = count_ticks();
    while (now < until && !key_event() && !window_closed()) {
        sleep_until(key_event, play_clock.ms_until(until));
        now = count_ticks();
    }
    return now;
}

} // namespace

int (*wait_for_tick)(int until) = wait_until_tick;

const Replay& last_game_replay()
{
    return recorder.replay;
}

int count_ticks()
{
    return play_clock.ticks();
}

Next init_play()
{
    play_clock.start();
    // About 24 ticks, so the counter is above 0 when the loop first looks at it.
    pause_ms(100);
    draw_sprite(screen, background, 0, 0);
    draw_sprite(screen, background_play, 0, 0);
    draw_hint_line(player_keys);
    play.new_play();
    return start_play();
}

namespace
{

// The pause of the P key, also used when the window loses the focus and after a stretch the game
// did not run: a key held as it begins does not end it, and the ticks it lasts are not caught up,
// so neither the stone nor the clock moves for it. False when the close button ended it.
bool pause_play(PlayLoop& loop, PlayReport& report, int& done, PauseCause cause)
{
    const int paused_at = count_ticks();
    hold_back_keys();
    bool closed = false;
    {
        // A pause that shows nothing cannot be told from a hang.
        const PausePanel panel(cause, kWell, kNextBox);
        closed = wait_key() < 0;
    }
    if (closed) {
        return false;
    }
    // The clock ran on meanwhile: the ticks of the pause pass unseen.
    const int resumed = count_ticks();
    clear_keybuf();
    // Keys released while the window had no focus were never reported: those held from before
    // count as released.
    end_pause(loop, input, paused_at, resumed, focus_lost_since_forget(), waited_scancode());
    forget_focus_lost();
    recorder.pause(done, resumed, cause);
    report.paused_ticks += resumed - paused_at;
    // The next pass is for the tick the pause ended on.
    done = resumed - 1;
    return true;
}

// Runs a pass for every tick until play ends; false when the window's close button ended it.
// Every tick value gets its pass, oldest first: the loop wakes late at times, on a busy machine
// by several ticks, and a window, a fall or a second on an unseen value would be lost. The loop
// sleeps until the next tick whose pass can act, or until a key changes, and then catches up in
// order, as far as kLongestCatchUp: a longer delay is a pause.
bool run_passes(PlayLoop& loop, PlayReport& report)
{
    // The ticks counted while the screen was drawn are not caught up: play starts from now.
    int done = count_ticks() - 1;
    report.first_tick = done + 1;
    // Only a close button that cut the start-up pause short leaves the clock at tick 0, which has
    // no pass: the loop ends before its first.
    if (done < 0) {
        return true;
    }
    recorder.start(play.seed, done + 1, loop.shift_delay);
    const auto closed = [&] {
        recorder.end(done, GameEnd::closed, play);
        return false;
    };
    for (;;) {
        const bool polled = keyboard_needs_poll();
        first_key_event = kNoKeyEvent;
        const int until = polled ? done + 1 : loop.next_acting_tick(done, input.keys());
        const int now = wait_for_tick(until);
        ++report.wakes;
        if (window_closed()) {
            return closed();
        }
        if (focus_lost()) {
            if (!pause_play(loop, report, done, PauseCause::focus_lost)) {
                return closed();
            }
            continue;
        }
        // Woken far later than it slept for, the game was not running: stopped, or its desktop
        // frozen. Played now, that stretch would make every fall and second of it at once, with
        // no player; at a high level a few seconds fill the well. It passes unseen, as a pause
        // does, and the player goes on when ready.
        if (missed_time(until, now)) {
            report.missed_ticks += now - done;
            if (!pause_play(loop, report, done, PauseCause::missed_time)) {
                return closed();
            }
            continue;
        }
        while (done < now) {
            const int t = ++done;
            report.last_tick = t;
            if (polled && t % 16 == 0) {
                poll_keyboard();
            }
            const PlayKeys keys = polled ? held_play_keys(player_keys) : input.keys();
            const PassEnd end = loop.pass(t, keys);
            input.used(loop.used_keys);
            recorder.after_pass(t, keys, loop.used_keys, end, play);
            // A key a pass acted on stays out of the key buffer, where the key wait of a pause or
            // of the game's end would take it for a fresh press.
            if (loop.used_keys != 0) {
                clear_keybuf();
            }
            if (end == PassEnd::escape) {
                return true;
            }
            if (end == PassEnd::lost) {
                // Play ends after the key wait: no tick is needed any more.
                play_clock.stop();
                play.animate_lost();
                clear_keybuf();
                hold_back_keys();
                return wait_key() >= 0;
            }
            if (end == PassEnd::pause) {
                if (!pause_play(loop, report, done, PauseCause::key)) {
                    return closed();
                }
                break;
            }
        }
    }
}

} // namespace

Next start_play()
{
    PlayLoop loop(play);
    loop.effects_on = brondel.sound_on == 1;
    loop.shift_delay = delay_ticks(player_keys.delay_ms);
    loop.announce_start();
    PlayReport report;
    // Keys held as play begins (the Enter or Space that chose it) act only once pressed again.
    input.forget();
    forget_focus_lost();
    key_listener = on_play_key;
    const bool ended_by_play = run_passes(loop, report);
    key_listener = nullptr;
    play_clock.stop();
    report.counts = loop.counts;
    last_play_report = report;
    // The last game's replay; a result that goes to the name entry gets it with its name, once
    // that is stored (keep_row_replay), so that a store that fails leaves the folder as it was. A
    // replay that cannot be written is no reason to keep the player from the result.
    const Next next = ended_by_play ? after_game() : Next{Screen::quit, 0};
    if (!recorder.replay.events.empty() && next.screen != Screen::new_highscore) {
        write_replay(kLastReplay, recorder.replay);
    }
    return next;
}
