// play/play_screen.cpp: the play screen: the tick handler, the game's start and its loop.
#include "play/play_screen.h"

#include "shell/globals.h"
#include "shell/resources.h"
#include "shell/window_scale.h"

#include <allegro.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

std::atomic<int> timer_count{0};
PlayReport last_play_report;

namespace
{

constexpr int kTicksPerSecond = 240;

std::mutex tick_mutex;
std::condition_variable tick_signal;
// The tick the loop sleeps until; the handler wakes it only then, not on every tick.
std::atomic<int> wake_at{0};
// Set by every key press or release during play.
std::atomic<bool> key_event{false};

void wake_loop()
{
    // Passing through the lock orders the wake after the loop's last test of its condition, so a
    // loop that has just found nothing to do is already waiting and gets it. Signalled after the
    // lock is released, so the loop does not wake only to wait for the lock.
    {
        std::lock_guard<std::mutex> lock(tick_mutex);
    }
    tick_signal.notify_one();
}

// Runs on the library's keyboard thread.
void on_key_event(int)
{
    key_event = true;
    wake_loop();
}

// Sleeps until tick `until` or a key event, and returns the counter. The loop wakes at least once
// a window, which is when it looks at the close button; the time limit, longer than a window, is
// only a guard against a timer that stopped counting.
int wait_until_tick(int until)
{
    show_picture();
    wake_at = until;
    std::unique_lock<std::mutex> lock(tick_mutex);
    tick_signal.wait_for(lock, std::chrono::milliseconds(250),
                         [until] { return timer_count.load() >= until || key_event.load(); });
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
    if (++timer_count >= wake_at.load()) {
        wake_loop();
    }
}

Next init_play()
{
    timer_count = 0;
    install_int_ex(timer_callback, BPS_TO_TIMER(kTicksPerSecond));
    show_picture();
    // About 24 ticks, so the counter is above 0 when the loop first looks at it.
    rest(100);
    draw_sprite(screen, background, 0, 0);
    draw_sprite(screen, background_play, 0, 0);
    play.new_play();
    return start_play();
}

namespace
{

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
    // The keys as they were when the last pass ran. A key event wakes the loop at once, so the
    // ticks it catches up on all began before the event and are run with these.
    PlayKeys keys = held_play_keys();
    bool keys_changed = false;
    for (;;) {
        const bool polled = keyboard_needs_poll();
        // Right after a key event the next tick runs on time too, with the keys read afresh.
        const int until = polled || keys_changed ? done + 1 : loop.next_acting_tick(done, keys);
        const int now = wait_until_tick(until);
        ++report.wakes;
        if (window_closed()) {
            return false;
        }
        keys_changed = key_event.exchange(false);
        while (done < now) {
            const int t = ++done;
            report.last_tick = t;
            if (polled) {
                if (t % 16 == 0) {
                    poll_keyboard();
                }
                keys = held_play_keys();
            }
            const PassEnd end = loop.pass(t, keys);
            if (end == PassEnd::escape) {
                return true;
            }
            if (end == PassEnd::lost) {
                play.animate_lost();
                clear_keybuf();
                return wait_key() >= 0;
            }
            if (end == PassEnd::pause) {
                const int paused_at = timer_count.load();
                if (wait_key() < 0) {
                    return false;
                }
                // The ticks of the pause are not caught up, so neither the stone nor the clock
                // moves for it: the next pass is for the tick the pause ended on.
                const int resumed = timer_count.load();
                loop.resume(resumed);
                report.paused_ticks += resumed - paused_at;
                done = resumed - 1;
                keys_changed = true;
                break;
            }
        }
        keys = held_play_keys();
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
    void (*const previous_key_hook)(int) = keyboard_lowlevel_callback;
    keyboard_lowlevel_callback = on_key_event;
    const bool ended_by_play = run_passes(loop, report);
    keyboard_lowlevel_callback = previous_key_hook;
    stop_timer();
    report.counts = loop.counts;
    last_play_report = report;
    if (!ended_by_play) {
        return Next{Screen::quit, 0};
    }

    if (play.is_highscore_valid() == 0) {
        allegro_message("There is an error in your highscore.dat - file.");
        return Next{Screen::quit, 0};
    }
    if (play.is_new_highscore() == 1) {
        return Next{Screen::new_highscore, 0};
    }
    return Next{Screen::menu, 0};
}
