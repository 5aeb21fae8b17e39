// play/play_loop.cpp: the play loop's sounds, and the play keys read from the library.
#include "play/play_loop.h"

#include "base/resources.h"
#include "settings/volume.h"

namespace
{

constexpr int kNormalPitch = 1000;
constexpr int kHighPitch = 1500;

void play_effect(SAMPLE* sample, int frequency)
{
    // The last 0 plays the sample once, without looping; frequency 1000 is its own pitch, so
    // kHighPitch plays it half as fast again.
    play_sample(sample, effects_loudness(), 100, frequency, 0);
}

} // namespace

// A turn sets only up, whichever of its keys is down; space and the two since ticks keep their
// defaults, so they tell nothing about the keyboard.
PlayKeys held_play_keys(const KeyBindings& bindings)
{
    PlayKeys k;
    k.p = action_held(bindings, Action::pause, key);
    k.esc = action_held(bindings, Action::end, key);
    k.up = action_held(bindings, Action::turn, key);
    k.left = action_held(bindings, Action::left, key);
    k.right = action_held(bindings, Action::right, key);
    k.down = action_held(bindings, Action::drop, key);
    return k;
}

PlayLoop::PlayLoop(Play& game) : PlayTiming(game), sound(play_effect) {}

void PlayLoop::effect(Effect which)
{
    // An effect without a case here stays silent.
    switch (which) {
    case Effect::new_level:
        sound(new_level, kHighPitch);
        break;
    case Effect::landed:
        sound(stonefallen, kNormalPitch);
        break;
    case Effect::turned:
        sound(stonemove, kNormalPitch);
        break;
    }
}
