// play/play_input.cpp: the latch between the keyboard thread and the play loop.
#include "play/play_input.h"

// With since 100 and delay 44, the first call allows a move at once; when moved_for is 100 too,
// the answer is false until tick 144 and true from then on.
bool shift_due(int t, int since, int moved_for, int delay)
{
    return since != moved_for || t - since >= delay;
}

int PlayInput::slot(unsigned which, int scancode)
{
    if (scancode >= 0 && scancode < 128) {
        return scancode;
    }
    // Without a scancode in range, the slot follows the highest bit set: kKeyLeft, 16, gives bit 4
    // and so slot 132.
    int bit = 0;
    while (bit < 7 && (which >> bit) > 1) {
        ++bit;
    }
    return 128 + bit;
}

// The caller must already hold mutex_: it is not recursive, so it cannot be locked again here.
unsigned PlayInput::held() const
{
    unsigned all = 0;
    for (unsigned bits : held_) {
        all |= bits;
    }
    return all;
}

void PlayInput::press(unsigned which, int tick, int scancode)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const bool quiet = tick <= quiet_until_ && (quiet_scancode_ < 0 || quiet_scancode_ == scancode);
    if (quiet && which == kKeyP) {
        return;
    }
    // Recorded even while quiet, so a key still down acts as held although its press is not
    // remembered.
    held_[slot(which, scancode)] = which;
    held_since_[slot(which, scancode)] = tick;
    if (!quiet) {
        pressed_ |= which;
    }
    if (which == kKeyLeft) {
        left_since_ = tick;
    }
    if (which == kKeyRight) {
        right_since_ = tick;
    }
}

void PlayInput::release(unsigned which, int scancode)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // pressed_ is left alone, so a tap released before the loop looks still shows up in keys().
    held_[slot(which, scancode)] = 0;
}

PlayKeys PlayInput::keys() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const unsigned k = held() | pressed_;
    PlayKeys keys;
    keys.p = k & kKeyP;
    keys.esc = k & kKeyEsc;
    keys.up = k & kKeyUp;
    keys.space = k & kKeySpace;
    keys.left = k & kKeyLeft;
    keys.right = k & kKeyRight;
    keys.down = k & kKeyDown;
    keys.left_since = left_since_;
    keys.right_since = right_since_;
    return keys;
}

void PlayInput::used(unsigned which)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pressed_ &= ~which;
}

void PlayInput::forget()
{
    std::lock_guard<std::mutex> lock(mutex_);
    held_.fill(0);
    pressed_ = 0;
    quiet_until_ = -1;
}

void PlayInput::resume()
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (unsigned& bits : held_) {
        bits &= ~kKeyP;
    }
    pressed_ = 0;
}

void PlayInput::end_pause(int paused_at, int resumed, bool focus_lost, int quiet_until, int ending)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (int s = 0; s < kSlots; ++s) {
        held_[s] &= ~kKeyP;
        // A key pressed on tick paused_at itself stays held; only earlier presses are dropped.
        if (focus_lost && held_since_[s] < paused_at) {
            held_[s] = 0;
        }
    }
    pressed_ = 0;
    // The quiet span reaches at least to resumed: quiet_until 490 with resumed 500 gives 500.
    quiet_until_ = quiet_until < resumed ? resumed : quiet_until;
    quiet_scancode_ = ending;
}
