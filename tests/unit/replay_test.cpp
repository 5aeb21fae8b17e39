// tests/unit/replay_test.cpp: games played by a scripted player through the window-free rules,
// recorded as the play screen records them, proved again from their bytes, and refused when
// changed.
#include "play/play_input.h"
#include "play/play_model.h"
#include "play/play_timing.h"
#include "play/replay.h"
#include "play/stone_random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

namespace
{

// A game as the play screen runs it: the keyboard's presses and releases reach the input between
// passes (stamped a few ticks off, as a late loop finds them), P pauses, the focus goes and comes
// back, the process is stopped, and the game ends lost, by the end key or by the close button.
struct ScriptedGame {
    // Declared ahead of loop because members are built in declaration order and loop is built from
    // model.
    PlayModel model;
    PlayTiming loop{model};
    PlayInput input;
    ReplayRecorder recorder;

    // Plays the whole game inside the constructor, so a finished object holds the final model and
    // the complete recording. close_after is a tick and not a length of play: pauses move t on as
    // well, so they count towards it. The default is tick 115200, eight minutes at 240 ticks a
    // second.
    explicit ScriptedGame(unsigned seed, int close_after = 240 * 60 * 8)
    {
        std::mt19937 rng(seed);
        // True about once in `in` calls. A call uses up one number of rng, so adding, removing or
        // reordering calls turns the same seed into a different game.
        const auto chance = [&rng](int in) { return rng() % in == 0; };
        // The unsigned product wraps, and the odd factor keeps different script seeds apart: 1
        // gives 2654435761 and 2 gives 1013904226.
        model.new_play(seed * 2654435761u);
        loop.shift_delay = 24 + static_cast<int>(rng() % 73);
        loop.effects_on = false;
        int t = 20 + static_cast<int>(rng() % 10);
        // Comes after new_play and after shift_delay is drawn, since the recording starts from the
        // model's seed, the first tick and that delay.
        recorder.start(model.seed, t, loop.shift_delay);
        // Left, Right and Up stand here twice, under two scancodes (Left is 10 and 13), so that
        // two keys for one action can overlap: one may be released while the other is still down.
        const unsigned keys[] = {kKeyLeft, kKeyRight, kKeyUp, kKeyLeft, kKeyRight,
                                 kKeyUp,   kKeyDown,  kKeyP,  kKeyEsc};
        // Bit k stands for keys[k], not for a kKey mask; the two Lefts are bits 0 and 3.
        unsigned held = 0;
        for (;;) {
            if (chance(24)) {
                const int k = static_cast<int>(rng() % 9);
                // P and the end key rarely, so that games last.
                if ((k == 7 && !chance(8)) || (k == 8 && !chance(60))) {
                    // Draws again without a pass and without moving t, so a rejected P or end key
                    // costs no game time. The same odds hold for letting go of them.
                    continue;
                }
                const int scancode = 10 + k;
                if (held & (1u << k)) {
                    input.release(keys[k], scancode);
                    held &= ~(1u << k);
                } else {
                    // The stamp lies 0 to 2 ticks before the pass. As t starts at 20 or later, it
                    // stays positive.
                    input.press(keys[k], t - static_cast<int>(rng() % 3), scancode);
                    held |= 1u << k;
                }
            }
            const PassEnd end = loop.pass(t, input.keys());
            // The recorder must see the same keys as the pass did, so input.used comes last: it
            // tells the input which keys the pass has used, and the next keys() may then differ.
            recorder.after_pass(t, input.keys(), loop.used_keys, end, model);
            input.used(loop.used_keys);
            if (end == PassEnd::escape || end == PassEnd::lost) {
                return;
            }
            // What is neither an end nor go_on is a pause asked for by key. After go_on, a focus
            // loss or missed time strikes about once in 1500 passes, some six seconds of play.
            PauseCause cause = PauseCause::key;
            if (end == PassEnd::go_on) {
                if (!chance(1500)) {
                    if (t >= close_after) {
                        recorder.end(t, GameEnd::closed, model);
                        return;
                    }
                    ++t;
                    continue;
                }
                cause = chance(2) ? PauseCause::focus_lost : PauseCause::missed_time;
            }
            // A pause lasts 0 to 1999 ticks, so one that resumes on its own tick is covered too.
            const int resumed = t + static_cast<int>(rng() % 2000);
            recorder.pause(t, resumed, cause);
            end_pause(loop, input, t, resumed, cause == PauseCause::focus_lost);
            // The script forgets what it held, so the next choice of any key is a press and not a
            // release.
            held = 0;
            t = resumed;
        }
    }
};

} // namespace

TEST(StoneRandom, DrawsWhatTheCLibrarysRandDraws)
{
    for (const unsigned seed : {0u, 1u, 2u, 1767225600u, 4294967295u}) {
        SCOPED_TRACE(seed);
        StoneRandom ours;
        ours.seed(seed);
        // srand sets state shared by the whole process, so nothing else may call rand until the
        // 2000 draws are compared. The test holds only where the platform's rand is the generator
        // that StoneRandom follows.
        std::srand(seed);
        for (int k = 0; k < 2000; ++k) {
            ASSERT_EQ(ours.next(), std::rand()) << "draw " << k;
        }
    }
}

TEST(Replay, EveryScriptedGameProvesToItsOwnResultAndWell)
{
    // Counted by the value of GameEnd, which must therefore stay within 0 to 2.
    int ends[3] = {};
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        // Every third game's window is closed after 20 seconds of play, if it lasts.
        ScriptedGame g(seed, seed % 3 == 0 ? 240 * 20 : 240 * 60 * 8);
        ++ends[static_cast<int>(g.recorder.replay.events.back().how)];
        const std::string bytes = encode_replay(g.recorder.replay);
        const Proof proof = prove_replay(bytes);
        EXPECT_TRUE(proof.ok) << proof.difference;
        // The replayed result is held against the live model first; agreement with the claim alone
        // would miss a result recorded wrongly.
        EXPECT_EQ(proof.played, result_of(g.model, ""));
        EXPECT_EQ(proof.played, proof.claimed);

        Replay read;
        std::string why;
        ASSERT_TRUE(decode_replay(bytes, read, why)) << why;
        EXPECT_EQ(encode_replay(read), bytes);
    }
    // The script reaches every end.
    EXPECT_GT(ends[static_cast<int>(GameEnd::lost)], 0);
    EXPECT_GT(ends[static_cast<int>(GameEnd::escape)], 0);
    EXPECT_GT(ends[static_cast<int>(GameEnd::closed)], 0);
}

TEST(Replay, AChangedReplayIsRefused)
{
    ScriptedGame g(8, 240 * 90);
    const Replay& game = g.recorder.replay;
    // Without this, the refusals below could come from a game that never proved at all.
    ASSERT_TRUE(prove_replay(encode_replay(game)).ok);
    // The first pass that tried one sideways key, and the first that dropped the stone.
    const std::size_t none = game.events.size();
    std::size_t shift = none;
    std::size_t drop = none;
    // Walks backwards and overwrites, so the earliest match is what remains. A pass with Left and
    // Right together does not count as sideways.
    for (std::size_t k = game.events.size(); k-- > 0;) {
        const ReplayEvent& e = game.events[k];
        const unsigned sideways = e.keys & (kKeyLeft | kKeyRight);
        if (e.kind == ReplayEvent::pass && (sideways == kKeyLeft || sideways == kKeyRight)) {
            shift = k;
        }
        if (e.kind == ReplayEvent::pass && (e.keys & kKeyDown)) {
            drop = k;
        }
    }
    ASSERT_NE(shift, none);
    ASSERT_NE(drop, none);
    // Stones are counted from 0 in the replay and from 1 in the messages: landings[1] is "stone 2"
    // and stones[3] is "stone 4".
    const struct {
        const char* what;
        void (*change)(Replay& r, std::size_t shift, std::size_t drop);
        const char* said; // in the difference
    } cases[] = {
        {"a sideways key taken out",
         [](Replay& r, std::size_t k, std::size_t) { r.events.erase(r.events.begin() + k); }, ""},
        {"a drop taken out",
         [](Replay& r, std::size_t, std::size_t k) { r.events.erase(r.events.begin() + k); }, ""},
        {"every Left made a Right",
         [](Replay& r, std::size_t, std::size_t) {
             for (ReplayEvent& e : r.events) {
                 if (e.kind == ReplayEvent::pass && (e.keys & kKeyLeft)) {
                     e.keys = (e.keys & ~kKeyLeft) | kKeyRight;
                     // The press time moves along with the key, so the event stays well formed and
                     // only the play differs.
                     e.right_since = e.left_since;
                 }
             }
         },
         ""},
        {"a landing changed", [](Replay& r, std::size_t, std::size_t) { r.landings[1] ^= 1; },
         "stone 2 lands elsewhere"},
        {"a stone's kind changed",
         [](Replay& r, std::size_t, std::size_t) { r.stones[3] = (r.stones[3] + 5) % 35; },
         "stone 4"},
        {"the first stone's kind changed",
         [](Replay& r, std::size_t, std::size_t) { r.stones[0] = (r.stones[0] + 5) % 35; },
         "stone 1 "},
        {"a stone's colour changed",
         [](Replay& r, std::size_t, std::size_t) {
             // A stone is stored as kind * 5 + colour. Here 14 becomes 10 + 15 % 5 = 10, the same
             // kind in another colour, while adding 5 modulo 35 in the cases above changes the
             // kind and keeps the colour.
             r.stones[2] = static_cast<uint8_t>(r.stones[2] / 5 * 5 + (r.stones[2] + 1) % 5);
         },
         "stone 3"},
        {"the score raised", [](Replay& r, std::size_t, std::size_t) { r.result.score += 100; },
         "score"},
        {"more lines", [](Replay& r, std::size_t, std::size_t) { r.result.lines += 1; }, "lines"},
        {"a longer time", [](Replay& r, std::size_t, std::size_t) { r.result.minutes += 1; },
         "minutes"},
        {"another seed", [](Replay& r, std::size_t, std::size_t) { r.seed += 1; }, "stone"},
        {"other rules", [](Replay& r, std::size_t, std::size_t) { r.rules = 2; }, "version 2"},
        {"the end moved on",
         [](Replay& r, std::size_t, std::size_t) { r.events.back().tick += 16; }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Replay changed = game;
        c.change(changed, shift, drop);
        // Encoding again gives the changed replay a matching check value, so the refusal has to
        // come from what the replay says.
        const Proof proof = prove_replay(encode_replay(changed));
        EXPECT_FALSE(proof.ok);
        EXPECT_NE(proof.difference.find(c.said), std::string::npos) << proof.difference;
        EXPECT_EQ(proof.difference.find('\n'), std::string::npos) << "one line";
    }

    // Bytes changed without the check value made again, cut anywhere or added to.
    const std::string bytes = encode_replay(game);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string flipped = bytes;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
        EXPECT_FALSE(prove_replay(flipped).ok) << "byte " << at << " changed";
        EXPECT_FALSE(prove_replay(bytes.substr(0, at)).ok) << "cut to " << at;
    }
    // The char adds one zero byte; the literal "\0" would add nothing, as it ends at its first
    // zero.
    EXPECT_FALSE(prove_replay(bytes + '\0').ok);
}
