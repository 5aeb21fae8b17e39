// play/play_input.cpp: the latch between the keyboard thread and the play loop.
#include "play/play_input.h"

namespace
{

// A held Left or Right moves again only once held 44 ticks (183 ms), so an ordinary tap moves the
// stone one column; after that it moves in every window, as before.
constexpr int kShiftDelay = 44;

} // namespace

bool shift_due(int t, int since, int moved_for)
{
    return since != moved_for || t - since >= kShiftDelay;
}

void PlayInput::press(unsigned which, int tick)
{
    std::lock_guard<std::mutex> lock(mutex_);
    held_ |= which;
    pressed_ |= which;
    if (which == kKeyLeft) {
        left_since_ = tick;
    }
    if (which == kKeyRight) {
        right_since_ = tick;
    }
}

void PlayInput::release(unsigned which)
{
    std::lock_guard<std::mutex> lock(mutex_);
    held_ &= ~which;
}

PlayKeys PlayInput::keys() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const unsigned k = held_ | pressed_;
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
    held_ = 0;
    pressed_ = 0;
}

void PlayInput::resume()
{
    std::lock_guard<std::mutex> lock(mutex_);
    held_ &= ~kKeyP;
    pressed_ = 0;
}
