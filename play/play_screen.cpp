// play/play_screen.cpp: the play screen: the tick handler, the game's start and its loop.
#include "play/play_screen.h"

#include "shell/globals.h"
#include "shell/resources.h"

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

// Sleeps until the counter moves past seen. The loop must not spin a core, and a wake on every
// tick is cheap; the time-out only matters when the timer could not be installed or the window
// is being closed.
int wait_for_tick(int seen)
{
    std::unique_lock<std::mutex> lock(tick_mutex);
    tick_signal.wait_for(lock, std::chrono::milliseconds(50),
                         [seen] { return timer_count.load() != seen || window_closed(); });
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
    ++timer_count;
    // Signalled under the lock, so a loop that has just found no new tick cannot miss the wake.
    std::lock_guard<std::mutex> lock(tick_mutex);
    tick_signal.notify_one();
}

Next init_play()
{
    timer_count = 0;
    install_int_ex(timer_callback, BPS_TO_TIMER(kTicksPerSecond));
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
// at once, and a window, a fall or a second on an unseen value would be lost.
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
        const int now = wait_for_tick(done);
        if (window_closed()) {
            return false;
        }
        while (done < now) {
            const int t = ++done;
            report.last_tick = t;
            if (t % 16 == 0 && keyboard_needs_poll()) {
                poll_keyboard();
            }
            const PassEnd end = loop.pass(t, held_play_keys());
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
    const bool ended_by_play = run_passes(loop, report);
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
