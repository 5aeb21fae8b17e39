// play/play_input.h: the play keys as the player pressed and released them, latched until a pass
// of the play loop acts on them.
#pragma once

#include <array>
#include <mutex>

// The keys a pass acts on: held when the pass runs, or pressed since a pass last acted on them.
struct PlayKeys {
    bool p = false;
    bool esc = false;
    bool up = false;
    bool space = false;
    bool left = false;
    bool right = false;
    bool down = false;
    // The ticks at which the present presses of Left and Right began.
    int left_since = 0;
    int right_since = 0;
};

// The play keys one by one, as bits, for the keys a pass acted on.
enum PlayKey : unsigned {
    kKeyP = 1,
    kKeyEsc = 2,
    kKeyUp = 4,
    kKeySpace = 8,
    kKeyLeft = 16,
    kKeyRight = 32,
    kKeyDown = 64,
};

// The play keys as the player pressed and released them, told by the keyboard thread and read by
// the loop. A press is remembered until a pass acts on its key: a tap between two windows still
// acts once, in the next window that may act on it. An action may have two keys: its bit is held
// while either is, so each press is told with its scancode (or -1 where only one key sets a bit).
class PlayInput
{
public:
    void press(unsigned which, int tick, int scancode = -1);
    void release(unsigned which, int scancode = -1);

    // Held or remembered, with the ticks the sideways presses began.
    PlayKeys keys() const;

    // Forgets the remembered presses of the keys a pass acted on.
    void used(unsigned which);

    // Forgets everything: a key held now acts only after it is released and pressed again.
    void forget();

    // After a pause: the press that ended it is not acted on, as the key buffer is emptied, but a
    // key still held acts as usual, except P, which would pause again.
    void resume();

    // After a pause that began at tick paused_at and ended at resumed, with quiet_until the first
    // key window from resumed on, ended by the key of scancode ending (-1: any key). Nothing
    // remembered acts, and neither does the ending key's press stamped up to that window: it acts
    // there only if still held, like any held key, and P not at all. The keyboard thread may tell
    // that press after this call, so its stamp decides, not the order. After a lost focus
    // (focus_lost) the keys held since before the pause count as released.
    void end_pause(int paused_at, int resumed, bool focus_lost, int quiet_until, int ending = -1);

private:
    // The bits of the keys held: by scancode, then one slot for each bit told without one.
    static constexpr int kSlots = 128 + 8;
    static int slot(unsigned which, int scancode);
    unsigned held() const;

    mutable std::mutex mutex_;
    std::array<unsigned, kSlots> held_{};
    std::array<int, kSlots> held_since_{}; // the tick each slot's key was pressed
    int quiet_until_ = -1;                 // presses stamped up to this tick are not remembered,
    int quiet_scancode_ = -1;              // of this key (-1: of any)
    unsigned pressed_ = 0;
    int left_since_ = 0;
    int right_since_ = 0;
};

// Play counts its time in ticks of 1/240 s: the key windows, the falls, the clock and every stamp.
constexpr int kTicksPerSecond = 240;

// The game's own delay before a held Left or Right moves again: 44 ticks (183 ms), so an ordinary
// tap moves the stone one column.
constexpr int kShiftDelay = 44;

// Whether a sideways key may move the stone at tick t: the first window of a press (begun at
// since) moves it, and a held key moves again once held delay ticks, then in every window.
// moved_for is the press whose first move has been made, or -1.
bool shift_due(int t, int since, int moved_for, int delay = kShiftDelay);
