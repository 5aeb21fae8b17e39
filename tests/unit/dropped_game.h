// tests/unit/dropped_game.h: a real game for the store's tests, played by the rules with Down held
// from the first pass to the loss, and recorded as the play screen records it.
#pragma once

#include "play/play_input.h"
#include "play/play_model.h"
#include "play/play_timing.h"
#include "play/replay.h"

#include <string>

// Each seed gives another game; name is the one typed at its end.
inline Replay dropped_game(unsigned seed, const std::string& name)
{
    PlayModel model;
    PlayTiming loop{model};
    PlayInput input;
    ReplayRecorder recorder;
    model.new_play(seed);
    loop.effects_on = false;
    int t = 20;
    recorder.start(model.seed, t, loop.shift_delay);
    input.press(kKeyDown, t, 30);
    for (;; ++t) {
        const PassEnd end = loop.pass(t, input.keys());
        recorder.after_pass(t, input.keys(), loop.used_keys, end, model);
        input.used(loop.used_keys);
        if (end == PassEnd::lost) {
            break;
        }
    }
    recorder.replay.result.name = name;
    return recorder.replay;
}
