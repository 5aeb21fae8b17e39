// play/play_timing.cpp: the rules of one pass of the play loop.
#include "play/play_timing.h"

#include "play/rules.h"

namespace
{

constexpr int kRepeat = 15;     // a stamp holds its key back for the rest of its window
constexpr int kTurnRepeat = 34; // a held turn key acts every third window
// After a pause, P only re-arms, and not before this: the press that ended it never pauses again.
constexpr int kRearm = 15;
// P pauses only once held past this after a re-arm (or a game's start), so one press never both
// re-arms and pauses.
constexpr int kPauseAgain = 20;
constexpr int kClockTicks = kTicksPerSecond;
// The clock's guard against stepping twice for one second. Every tick now gets exactly one pass,
// so it cannot act; it is kept so that a loop that ever ran a tick twice still steps the clock
// once.
constexpr int kClockRepeat = 7;
constexpr int kClockReset = 30;
// A game lost at once is noticed only after the start-up pause has shown it.
constexpr int kLostNoticed = 180;

} // namespace

PlayTiming::PlayTiming(PlayModel& game) : game_(game) {}

void PlayTiming::resume(int now)
{
    pause_state = 1;
    last_pause = now;
}

int PlayTiming::next_acting_tick(int done, const PlayKeys& keys) const
{
    static_assert(kClockTicks % kWindow == 0, "the clock steps in a window");
    // fall_interval starts at 224 and shrinks by 16, so it stays a multiple of the window.
    if (keys.p || game_.fall_interval % kWindow != 0) {
        return done + 1;
    }
    return (done / kWindow + 1) * kWindow;
}

void PlayTiming::land()
{
    game_.destroy_lines();
    // One sound per landing: the new-level sound once for each level up to the last, when the
    // lines end on a multiple of ten; a landing that carries them past one sounds as usual.
    if (game_.lines % 10 == 0 && effects_on && game_.level <= kLastLevel &&
        game_.level != announced_level) {
        effect(Effect::new_level);
        announced_level = game_.level;
    } else if (effects_on) {
        effect(Effect::landed);
    }
    game_.new_stone();
}

void PlayTiming::announce_start()
{
    if (effects_on) {
        effect(Effect::new_level);
    }
}

PassEnd PlayTiming::pass(int t, const PlayKeys& keys)
{
    used_keys = 0;
    if (pause_pressed(t, keys)) {
        return PassEnd::pause;
    }
    if (t % kWindow == 0) {
        const PassEnd end = window(t, keys);
        if (end != PassEnd::go_on) {
            return end;
        }
    }
    if (t % game_.fall_interval == 0 && automatic_fall(t) == PassEnd::lost) {
        return PassEnd::lost;
    }
    step_clock(t);
    return PassEnd::go_on;
}

bool PlayTiming::pause_pressed(int t, const PlayKeys& keys)
{
    if (keys.p && pause_state == 1 && last_pause + kRearm < t) {
        pause_state = 0;
        last_pause = t;
        used_keys |= kKeyP;
    }
    if (keys.p && pause_state == 0 && last_pause + kPauseAgain < t) {
        used_keys |= kKeyP;
        return true;
    }
    return false;
}

PassEnd PlayTiming::window(int t, const PlayKeys& keys)
{
    ++counts.windows;
    if (keys.down && last_drop + kRepeat < t) {
        soft_drop(t);
    }
    if (keys.esc) {
        return PassEnd::escape;
    }
    if ((keys.up || keys.space) && last_turn + kTurnRepeat < t && last_shift + kRepeat < t) {
        turn(t);
    }
    shift(t, keys);
    if (game_.lost == 1 && t > kLostNoticed) {
        return PassEnd::lost;
    }
    return PassEnd::go_on;
}

void PlayTiming::soft_drop(int t)
{
    // The fall is tested before the move: a blocked fall lands the stone without a point.
    if (game_.check_collision(kFall) != 0) {
        land();
    } else {
        game_.stone_fall();
        game_.set_score(1);
    }
    last_drop = t;
    used_keys |= kKeyDown;
}

void PlayTiming::turn(int t)
{
    if (game_.check_collision(kTurn) == 0) {
        game_.stone_rotate();
        // Turning the square changes nothing the player can see, so it is silent.
        if (game_.stone != 1 && effects_on) {
            effect(Effect::turned);
        }
    }
    // A refused turn still waits its turn before the next try.
    last_turn = t;
    used_keys |= kKeyUp | kKeySpace;
}

void PlayTiming::shift(int t, const PlayKeys& keys)
{
    if (keys.left && last_shift + kRepeat < t &&
        shift_due(t, keys.left_since, left_moved_for, shift_delay)) {
        if (game_.check_collision(kLeft) == 0) {
            game_.stone_left();
        }
        last_shift = t;
        left_moved_for = keys.left_since;
        used_keys |= kKeyLeft;
    }
    // With both held only Left acts, also while it waits out its delay: Right waits for it.
    if (keys.right && !keys.left && last_shift + kRepeat < t &&
        shift_due(t, keys.right_since, right_moved_for, shift_delay)) {
        last_shift = t;
        if (game_.check_collision(kRight) == 0) {
            game_.stone_right();
        }
        right_moved_for = keys.right_since;
        used_keys |= kKeyRight;
    }
}

PassEnd PlayTiming::automatic_fall(int t)
{
    ++counts.falls_due;
    // A soft drop or landing in this window has set last_drop to t and so holds this back.
    if (last_drop + kRepeat >= t) {
        ++counts.falls_held;
        return PassEnd::go_on;
    }
    if (game_.check_collision(kFall) != 0) {
        land();
    } else {
        game_.stone_fall();
    }
    last_drop = t;
    ++counts.falls_done;
    // Noticed at once, before the next window's keys act on the stone that found no room.
    if (game_.lost == 1 && t > kLostNoticed) {
        return PassEnd::lost;
    }
    return PassEnd::go_on;
}

void PlayTiming::step_clock(int t)
{
    if (t % kClockTicks == 0 && last_clock + kClockRepeat < t) {
        last_clock = t;
        game_.set_time();
        ++counts.clock_steps;
    }
    if (t % kClockReset != 0) {
        last_clock = 0;
    }
}

void end_pause(PlayTiming& loop, PlayInput& input, int paused_at, int resumed, bool focus_lost,
               int ending)
{
    loop.resume(resumed);
    input.end_pause(paused_at, resumed, focus_lost, (resumed + kWindow - 1) / kWindow * kWindow,
                    ending);
}
