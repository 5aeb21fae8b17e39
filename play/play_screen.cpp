// play/play_screen.cpp: the play screen: the play clock, the game's start and its loop.
#include "play/play_screen.h"

#include "highscore/game_end.h"
#include "play/player_keys.h"
#include "shell/globals.h"
#include "shell/resources.h"
#include "platform/keys.h"
#include "platform/notice.h"
#include "platform/waits.h"

#include <allegro.h>

#include <chrono>
#include <limits>
#include <mutex>

std::atomic<int> timer_count{0};
PlayReport last_play_report;

namespace
{

constexpr int kTicksPerSecond = 240;

using Clock = std::chrono::steady_clock;

// The play clock: read by the loop and, for the press stamps, by the keyboard thread. The lock
// keeps a reading on one thread from storing an older count over a newer one, or a count over the
// 0 that ends play.
std::mutex clock_mutex;
Clock::time_point tick_zero;
bool clock_running = false;

// The tick of the first play key pressed or released since the loop last looked, or kNoKeyEvent.
constexpr int kNoKeyEvent = std::numeric_limits<int>::max();
std::atomic<int> first_key_event{kNoKeyEvent};
PlayInput input;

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

void start_clock()
{
    std::lock_guard<std::mutex> lock(clock_mutex);
    tick_zero = Clock::now();
    clock_running = true;
    timer_count = 0;
}

// The same for every way out of play, so the next game's ticks count from 0 again.
void stop_clock()
{
    std::lock_guard<std::mutex> lock(clock_mutex);
    clock_running = false;
    timer_count = 0;
}

// Milliseconds from now until tick `until` begins, rounded up so the sleep never ends before it.
int ms_until_tick(int until)
{
    std::lock_guard<std::mutex> lock(clock_mutex);
    // The first moment count_ticks gives `until`: rounded up, as it rounds the ticks down.
    const Clock::duration at = Clock::duration(std::chrono::seconds(until));
    const auto due = tick_zero + (at + Clock::duration(kTicksPerSecond - 1)) / kTicksPerSecond;
    return static_cast<int>(
        std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count());
}

// Sleeps until tick `until`, a play key's event or the close button, and returns the tick. The loss
// of the focus does not wake it: the window that gets the focus is told of a loss too, just before,
// and the next due tick's wake finds that undone. The keys of other screens' waits and of keys play
// does not use wake it too, early; it sleeps again.
int wait_until_tick(int until)
{
    int now = count_ticks();
    while (now < until && !key_event() && !window_closed()) {
        sleep_until(key_event, ms_until_tick(until));
        now = count_ticks();
    }
    return now;
}

} // namespace

int count_ticks()
{
    std::lock_guard<std::mutex> lock(clock_mutex);
    if (clock_running) {
        timer_count = static_cast<int>((Clock::now() - tick_zero) * kTicksPerSecond /
                                       std::chrono::seconds(1));
    }
    return timer_count;
}

Next init_play()
{
    start_clock();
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
    const int paused_at = count_ticks();
    hold_back_keys();
    bool closed = false;
    {
        // A pause that shows nothing cannot be told from a hang.
        const PausePanel panel(focus_lost());
        closed = wait_key() < 0;
    }
    if (closed) {
        return false;
    }
    // The clock ran on meanwhile: the ticks of the pause pass unseen.
    const int resumed = count_ticks();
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
// Every tick value gets its pass, oldest first: the loop wakes late at times, on a busy machine
// by several ticks, and a window, a fall or a second on an unseen value would be lost. The loop
// sleeps until the next tick whose pass can act, or until a key changes, and then catches up in
// order.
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
    for (;;) {
        const bool polled = keyboard_needs_poll();
        first_key_event = kNoKeyEvent;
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
            const PassEnd end = loop.pass(t, polled ? held_play_keys(player_keys) : input.keys());
            input.used(loop.used_keys);
            if (end == PassEnd::escape) {
                return true;
            }
            if (end == PassEnd::lost) {
                // Play ends after the key wait: no tick is needed any more.
                stop_clock();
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
    loop.shift_delay = delay_ticks(player_keys.delay_ms);
    loop.announce_start();
    PlayReport report;
    // Keys held as play begins (the Enter or Space that chose it) act only once pressed again.
    input.forget();
    forget_focus_lost();
    key_listener = on_play_key;
    const bool ended_by_play = run_passes(loop, report);
    key_listener = nullptr;
    stop_clock();
    report.counts = loop.counts;
    last_play_report = report;
    if (!ended_by_play) {
        return Next{Screen::quit, 0};
    }

    return after_game();
}
