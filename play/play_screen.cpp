// play/play_screen.cpp: the play screen: the tick handler, the game's start and its loop.
#include "play/play_screen.h"

#include "highscore/game_end.h"
#include "shell/globals.h"
#include "shell/resources.h"
#include "platform/keys.h"
#include "platform/notice.h"
#include "platform/waits.h"

#include <allegro.h>

#include <chrono>

std::atomic<int> timer_count{0};
PlayReport last_play_report;

namespace
{

constexpr int kTicksPerSecond = 240;

// The tick the loop sleeps until; the handler wakes it only then, not on every tick.
std::atomic<int> wake_at{0};
// Set by every press or release of a play key.
std::atomic<bool> key_event{false};
PlayInput input;

// Runs on the library's keyboard thread, which wakes the loop after it.
void on_play_key(int scancode, bool pressed)
{
    const unsigned which = play_key(scancode);
    if (which == 0) {
        return;
    }
    if (pressed) {
        input.press(which, timer_count.load());
    } else {
        input.release(which);
    }
    key_event = true;
}

bool tick_or_key_due()
{
    return timer_count.load() >= wake_at.load() || key_event.load();
}

// Sleeps until tick `until`, a key event or the close button, and returns the counter. The loss of
// the focus does not wake it: the window that gets the focus is told of a loss too, just before,
// and the next window's wake finds that undone. The time limit, longer than a window, only guards
// against a timer that stopped.
int wait_until_tick(int until)
{
    wake_at = until;
    sleep_until(tick_or_key_due, 250);
    return timer_count.load();
}

// The same order for every way out of play: the handler goes first, so the next game's ticks
// count from 0 again.
void stop_timer()
{
    remove_int(timer_callback);
    timer_count = 0;
}

} // namespace

void timer_callback()
{
    // Only the tick the loop sleeps until wakes it: a wake on every later tick would keep a
    // pause or the lost game's key wait, which leave wake_at behind, awake 240 times a second.
    if (++timer_count == wake_at.load()) {
        wake_waits();
    }
}

Next init_play()
{
    timer_count = 0;
    install_int_ex(timer_callback, BPS_TO_TIMER(kTicksPerSecond));
    // About 24 ticks, so the counter is above 0 when the loop first looks at it.
    pause_ms(100);
    draw_sprite(screen, background, 0, 0);
    draw_sprite(screen, background_play, 0, 0);
    play.new_play();
    return start_play();
}

namespace
{

// The pause of the P key, also used when the window loses the focus: a key held as it begins does
// not end it, and the ticks it lasts are not caught up, so neither the stone nor the clock moves
// for it. False when the close button ended it.
bool pause_play(PlayLoop& loop, PlayReport& report, int& done)
{
    const int paused_at = timer_count.load();
    // The handler is off while the game waits, which spares its thread 240 wakes a second; the
    // ticks the pause lasted are counted from the clock instead, as the handler would have.
    remove_int(timer_callback);
    const auto pause_start = std::chrono::steady_clock::now();
    hold_back_keys();
    bool closed = false;
    {
        // A pause that shows nothing cannot be told from a hang.
        const PausePanel panel(focus_lost());
        closed = wait_key() < 0;
    }
    const auto paused_for = std::chrono::steady_clock::now() - pause_start;
    timer_count += static_cast<int>(paused_for * kTicksPerSecond / std::chrono::seconds(1));
    install_int_ex(timer_callback, BPS_TO_TIMER(kTicksPerSecond));
    if (closed) {
        return false;
    }
    const int resumed = timer_count.load();
    loop.resume(resumed);
    // Keys released while the window had no focus were never reported: all count as released.
    if (focus_lost_since_forget()) {
        input.forget();
    } else {
        input.resume();
    }
    forget_focus_lost();
    report.paused_ticks += resumed - paused_at;
    // The next pass is for the tick the pause ended on.
    done = resumed - 1;
    return true;
}

// Runs a pass for every tick until play ends; false when the window's close button ended it.
// Every tick value gets its pass, oldest first: the timer thread sometimes delivers several ticks
// at once, and a window, a fall or a second on an unseen value would be lost. The loop sleeps
// until the next tick whose pass can act, or until a key changes, and then catches up in order.
bool run_passes(PlayLoop& loop, PlayReport& report)
{
    // The ticks counted while the screen was drawn are not caught up: play starts from now.
    int done = timer_count.load() - 1;
    report.first_tick = done + 1;
    // A timer that could not be installed never counts: the loop ends before its first pass.
    if (done < 0) {
        return true;
    }
    for (;;) {
        const bool polled = keyboard_needs_poll();
        key_event = false;
        const int until = polled ? done + 1 : loop.next_acting_tick(done, input.keys());
        const int now = wait_until_tick(until);
        ++report.wakes;
        if (window_closed()) {
            return false;
        }
        if (focus_lost()) {
            if (!pause_play(loop, report, done)) {
                return false;
            }
            continue;
        }
        while (done < now) {
            const int t = ++done;
            report.last_tick = t;
            if (polled && t % 16 == 0) {
                poll_keyboard();
            }
            const PassEnd end = loop.pass(t, polled ? held_play_keys() : input.keys());
            input.used(loop.used_keys);
            if (end == PassEnd::escape) {
                return true;
            }
            if (end == PassEnd::lost) {
                // Play ends after the key wait: no tick is needed any more.
                stop_timer();
                play.animate_lost();
                clear_keybuf();
                hold_back_keys();
                return wait_key() >= 0;
            }
            if (end == PassEnd::pause) {
                if (!pause_play(loop, report, done)) {
                    return false;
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
    if (brondel.sound_on == 1) {
        play_sample(new_level, 255, 100, 1500, 0);
    }
    PlayReport report;
    // Keys held as play begins (the Enter or Space that chose it) act only once pressed again.
    input.forget();
    forget_focus_lost();
    key_listener = on_play_key;
    const bool ended_by_play = run_passes(loop, report);
    key_listener = nullptr;
    stop_timer();
    report.counts = loop.counts;
    last_play_report = report;
    if (!ended_by_play) {
        return Next{Screen::quit, 0};
    }

    return after_game();
}
