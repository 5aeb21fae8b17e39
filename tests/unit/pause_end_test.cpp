// tests/unit/pause_end_test.cpp: the key that ends a pause, in the window-free rules alone: it acts
// only if still held at the next key window, whichever key, cause and order of events.
#include "play/play_input.h"
#include "play/play_model.h"
#include "play/play_timing.h"
#include "play/rules.h"
#include "play/stone_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// An empty well with a T at its start, which every move and turn visibly changes, and no
// automatic fall in the way.
void t_stone_alone(PlayModel& m)
{
    m.new_play(1);
    for (int x = 0; x < kColumns; ++x) {
        for (int y = 0; y < kRows; ++y) {
            m.fields[x][y] = kEmpty;
            m.field_colours[x][y] = kNoColour;
        }
    }
    m.stone = 4;
    m.rotation = 0;
    m.create_stone();
    m.fall_interval = 100000;
}

enum class Order { press_first, pause_end_first };

// The tick of the first pass from resumed to 400 that acts on the key (pauses or ends for P and
// Escape), or 0.
int first_act(unsigned key, int scancode, bool held, PauseCause cause, Order order)
{
    PlayModel m;
    t_stone_alone(m);
    PlayTiming loop(m);
    PlayInput input;
    int paused_at = 90;
    if (cause == PauseCause::key) {
        input.press(kKeyP, 88, 1);
        EXPECT_EQ(loop.pass(90, input.keys()), PassEnd::pause);
        input.used(loop.used_keys);
        input.release(kKeyP, 1);
    }
    // Pressed at 150 in the pause: the key wait ends at once, and the loop resumes at 151. The
    // keyboard thread may tell the play keys of that press before the loop resumes, or after.
    const int resumed = 151;
    if (order == Order::press_first) {
        input.press(key, 150, scancode);
    }
    end_pause(loop, input, paused_at, resumed, cause == PauseCause::focus_lost, scancode);
    if (order == Order::pause_end_first) {
        input.press(key, 152, scancode);
    }
    // A tap ends 20 ms later, before the window at 160; a hold lasts past it.
    const int released = held ? 380 : 156;
    for (int t = resumed; t <= 400; ++t) {
        if (t == released) {
            input.release(key, scancode);
        }
        const PassEnd end = loop.pass(t, input.keys());
        input.used(loop.used_keys);
        if (end != PassEnd::go_on || (loop.used_keys & key) != 0) {
            return t;
        }
    }
    return 0;
}

} // namespace

TEST(PauseEnd, TheKeyThatEndsAPauseActsOnlyIfStillHeldAtTheNextWindow)
{
    const struct {
        const char* name;
        unsigned key;
        int scancode;
        int held_acts_at; // a held key's first act; P never acts
    } keys[] = {
        {"left", kKeyLeft, 30, 160}, {"right", kKeyRight, 31, 160},
        {"turn", kKeyUp, 32, 160},   {"turn's second key", kKeyUp, 33, 160},
        {"drop", kKeyDown, 34, 160}, {"end", kKeyEsc, 35, 160},
        {"pause", kKeyP, 36, 0},     {"pause's second key", kKeyP, 37, 0},
    };
    const struct {
        const char* name;
        PauseCause cause;
    } causes[] = {
        {"P", PauseCause::key},
        {"focus", PauseCause::focus_lost},
        {"stop", PauseCause::missed_time},
    };
    for (const auto& k : keys) {
        for (const auto& c : causes) {
            for (const Order order : {Order::press_first, Order::pause_end_first}) {
                for (const bool held : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << k.name << ", " << c.name << ", " << (held ? "held" : "tapped")
                                 << ", told " << (order == Order::press_first ? "before" : "after")
                                 << " the pause ended");
                    EXPECT_EQ(first_act(k.key, k.scancode, held, c.cause, order),
                              held ? k.held_acts_at : 0);
                }
            }
        }
    }
}

TEST(PauseEnd, AfterALostFocusOnlyKeysPressedInThePauseCountAsHeld)
{
    PlayModel m;
    t_stone_alone(m);
    PlayTiming loop(m);
    PlayInput input;
    // Left held from before the focus went: its release went to another window.
    input.press(kKeyLeft, 10, 30);
    input.used(kKeyLeft);
    input.press(kKeyDown, 120, 34); // pressed in the pause, in the window, and held
    end_pause(loop, input, 100, 151, true);
    const PlayKeys k = input.keys();
    EXPECT_FALSE(k.left);
    EXPECT_TRUE(k.down);

    // Without a focus loss a key held from before goes on acting as held.
    PlayInput kept;
    kept.press(kKeyLeft, 10, 30);
    kept.used(kKeyLeft);
    end_pause(loop, kept, 100, 151, false);
    EXPECT_TRUE(kept.keys().left);
}

TEST(PauseEnd, OnlyTheEndingKeysPressUpToTheNextWindowIsNotRemembered)
{
    PlayModel m;
    PlayTiming loop(m);
    for (const int ending : {30, -1}) {
        SCOPED_TRACE(ending);
        PlayInput input;
        end_pause(loop, input, 100, 151, false, ending);
        input.press(kKeyLeft, 160, 30);
        input.release(kKeyLeft, 30);
        EXPECT_FALSE(input.keys().left) << "pressed up to the window: only held counts";
        input.press(kKeyLeft, 161, 30);
        input.release(kKeyLeft, 30);
        EXPECT_TRUE(input.keys().left) << "a tap after it is remembered for the next window";
        input.used(kKeyLeft);

        // Another key, pressed at once after the pause ended, is a press like any other: P
        // pauses, and a tap is remembered. Without the ending key's scancode, every key is quiet.
        input.press(kKeyP, 152, 36);
        input.release(kKeyP, 36);
        input.press(kKeyRight, 153, 31);
        input.release(kKeyRight, 31);
        EXPECT_EQ(input.keys().p, ending >= 0);
        EXPECT_EQ(input.keys().right, ending >= 0);
    }
}
