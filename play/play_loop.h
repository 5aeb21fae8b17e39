// play/play_loop.h: the play loop's rules (play_timing.h) with their sounds, and the keys held.
#pragma once

#include "play/key_bindings.h"
#include "play/play.h"
#include "play/play_input.h"
#include "play/play_timing.h"

#include <allegro.h>

// The keys held now under these bindings, from the library's key-state array.
PlayKeys held_play_keys(const KeyBindings& bindings);

// The loop of the game on the screen: the effects its passes ask for are played.
class PlayLoop : public PlayTiming
{
public:
    explicit PlayLoop(Play& game);

    void effect(Effect which) override;

    // Plays a sound effect at the effects volume, pan 100, frequency in per mille; only called when
    // effects_on. Tests replace it to hear what the loop plays.
    void (*sound)(SAMPLE* sample, int frequency);
};
