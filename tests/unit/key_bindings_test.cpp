// tests/unit/key_bindings_test.cpp: the player's keys file and the keys it binds.
#include "play/key_bindings.h"
#include "platform/config_folder.h"
#include "play/play_input.h"

#include <gtest/gtest.h>

#include <allegro.h>

#include <fstream>
#include <sys/stat.h>

namespace
{

// The bindings as the file would write their action lines, "left a|right d|...", for comparing.
std::string lines_of(const KeyBindings& b)
{
    // Leaves out the delay, which the cases check on its own. Actions come in the order of the
    // enum and keys in the order of their slots, so a swap of an action's two keys shows as a
    // difference.
    std::string s;
    for (int a = 0; a < kActions; ++a) {
        s += std::string(a ? "|" : "") + action_name(static_cast<Action>(a));
        for (int k : b.keys[a]) {
            // A slot of 0 holds no key.
            if (k) {
                s += std::string(" ") + key_name(k);
            }
        }
    }
    return s;
}

// What a file that changes nothing must give, and also what is left when its only line is set
// aside.
const std::string kDesign = "left left|right right|turn up space|drop down|pause p|end escape";

} // namespace

// A bad line costs as little as possible: the other lines still count, and an action left without
// a key of its own falls back on the design's. In "left a", "right a d", left keeps a, right is
// left with d, and one item is set aside. In "drop up", up stays with turn, which the file does
// not name, so drop goes back to down. The binary case gives its length of 10 because the zero
// byte inside would otherwise end the string.
TEST(KeysFile, Reading)
{
    const struct {
        const char* what;
        std::string text;
        std::string bound;
        int delay;
        size_t set_aside;
    } cases[] = {
        {"no file's worth: the design's keys", "", kDesign, 183, 0},
        {"an action takes only the file's keys", "right d\n",
         "left left|right d|turn up space|drop down|pause p|end escape", 183, 0},
        {"two keys, names in any case", "turn W Space\n",
         "left left|right right|turn w space|drop down|pause p|end escape", 183, 0},
        {"X's names of the keypad, pages and AltGr", "left KP_4\nright Next\ndrop ISO_Level3_Shift",
         "left kp_4|right next|turn up space|drop alt_r|pause p|end escape", 183, 0},
        {"comments, blank lines, spaces and no last line end", "# mine\n\n  left   a  \nright d",
         "left a|right d|turn up space|drop down|pause p|end escape", 183, 0},
        {"the left hand's keys", "left a\nright d\nturn w\ndrop s\npause p\nend q\ndelay 250\n",
         "left a|right d|turn w|drop s|pause p|end q", 250, 0},
        {"swapped design keys are no clash", "left right\nright left\n",
         "left right|right left|turn up space|drop down|pause p|end escape", 183, 0},
        {"an unknown action", "jump space\nleft a\n",
         "left a|right right|turn up space|drop down|pause p|end escape", 183, 1},
        {"an unknown key keeps the line's other key", "left a nokey\n",
         "left a|right right|turn up space|drop down|pause p|end escape", 183, 1},
        {"three keys", "left a b c\n", kDesign, 183, 1},
        {"no key", "left\n", kDesign, 183, 1},
        {"F11 is the screen's", "pause f11\n", kDesign, 183, 1},
        {"a key bound twice: the first line keeps it", "left a\nright a d\n",
         "left a|right d|turn up space|drop down|pause p|end escape", 183, 1},
        {"a key an action left out keeps", "drop up\n", kDesign, 183, 1},
        {"one key twice on a line", "left a a\n",
         "left a|right right|turn up space|drop down|pause p|end escape", 183, 1},
        // Pause loses p to turn, so keeps its own p, which turn then gives up for its own keys.
        {"a clash that takes an action's last key", "turn p\npause p\n", kDesign, 183, 2},
        {"an action given twice", "left a\nleft b\n",
         "left a|right right|turn up space|drop down|pause p|end escape", 183, 1},
        {"a line too long", "left a" + std::string(200, ' ') + "b\n", kDesign, 183, 1},
        {"a delay out of range", "delay 40\n", kDesign, 183, 1},
        {"a delay that is not a number", "delay soon\n", kDesign, 183, 1},
        {"binary junk", std::string("\x01\xff\x00left a\n", 10), kDesign, 183, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> set_aside;
        const KeyBindings b = read_keys_text(c.text, set_aside);
        EXPECT_EQ(lines_of(b), c.bound);
        EXPECT_EQ(b.delay_ms, c.delay);
        // The first item set aside is printed on a failure; the test for empty keeps that from
        // indexing an empty vector.
        EXPECT_EQ(set_aside.size(), c.set_aside) << (set_aside.empty() ? "" : set_aside[0]);
    }
}

TEST(KeysFile, WrittenTextReadsBackAsIs)
{
    KeyBindings b = design_bindings();
    b.of(Action::left) = {KEY_A, KEY_4_PAD};
    // Turn gives up its design key up. If the written text left this out, reading it back would
    // bring up and space again, and the comparison would fail.
    b.of(Action::turn) = {KEY_SPACE, 0};
    b.delay_ms = 300;
    std::vector<std::string> set_aside;
    EXPECT_EQ(read_keys_text(keys_text(b), set_aside), b);
    EXPECT_TRUE(set_aside.empty());
    // The newlines on both sides pin the whole line: the action's name, then its keys in slot
    // order, with nothing after them.
    EXPECT_NE(keys_text(b).find("\nleft a kp_4\n"), std::string::npos);
    EXPECT_NE(keys_text(b).find("\ndelay 300\n"), std::string::npos);
}

TEST(KeyBindings, AKeyActsAsItsActionsDesignKey)
{
    KeyBindings b = design_bindings();
    b.of(Action::right) = {KEY_D, KEY_6_PAD};
    EXPECT_EQ(play_key(b, KEY_D), kKeyRight);
    EXPECT_EQ(play_key(b, KEY_6_PAD), kKeyRight);
    EXPECT_EQ(play_key(b, KEY_RIGHT), 0u) << "an action named takes only its new keys";
    // Space is turn's second key in the design, yet it gives the bit of the first, up. Callers see
    // one bit for an action, whichever of its keys is down.
    EXPECT_EQ(play_key(b, KEY_SPACE), kKeyUp);
    EXPECT_EQ(play_key(b, KEY_ESC), kKeyEsc);
    EXPECT_EQ(play_key(b, KEY_ENTER), 0u);
    // Empty slots hold 0 as well, so a plain search of the slots would match here and report some
    // action as pressed.
    EXPECT_EQ(play_key(b, 0), 0u);
}

TEST(KeyBindings, DelaysInTicks)
{
    // 24 ticks for 100 ms and 96 for 400 ms make 240 ticks a second.
    EXPECT_EQ(delay_ticks(100), 24);
    EXPECT_EQ(delay_ticks(400), 96);
    EXPECT_EQ(kDelaySteps[nearest_delay_step(200)], 183);
    // The design's delay must itself be one of the steps, or choosing the nearest step would
    // change it.
    EXPECT_EQ(kDelaySteps[nearest_delay_step(kDesignDelayMs)], kDesignDelayMs);
}

TEST(PlayInput, AnActionsBitIsHeldWhileEitherOfItsKeysIs)
{
    // Both keys drive the same bit, so the scancode passed along tells them apart. A goes down at
    // 10 and the left arrow at 12; letting go of A must not clear the bit, and left_since gives
    // the later press, 12. Only the second release clears it.
    PlayInput input;
    input.press(kKeyLeft, 10, KEY_A);
    input.press(kKeyLeft, 12, KEY_LEFT);
    input.used(kKeyLeft);
    input.release(kKeyLeft, KEY_A);
    EXPECT_TRUE(input.keys().left);
    EXPECT_EQ(input.keys().left_since, 12);
    input.release(kKeyLeft, KEY_LEFT);
    EXPECT_FALSE(input.keys().left);
}

// The keys file and the volume file are read by one function: what it tells the player, and when
// it hands the text on. The unit tests run in a scratch folder, so the paths are relative.
TEST(ChoicesFile, ToldUnderTheFilesNameOrNotReadAtAll)
{
    // A folder exists under its path but cannot be read as a file, which gives an error other than
    // a missing file's, even for a user whom permissions do not stop.
    ASSERT_EQ(mkdir("a_folder", 0700), 0);
    // Each stream is a temporary, closed at the end of its statement, so the bytes are in the file
    // before it is read. These 40 exceed the limit of 32 passed below, while the 18 of "mixed"
    // fit.
    std::ofstream("long") << std::string(40, 'x');
    std::ofstream("mixed") << "left a\njump space\n";
    const struct {
        const char* what;
        const char* path;
        // Whether the text must be handed on. A missing file still hands on an empty text; a file
        // that is unreadable or too long hands on nothing, so no part of it can take effect.
        bool used;
        std::vector<std::string> told;
    } cases[] = {
        {"a missing file is empty text", "missing", true, {}},
        {"lines set aside, under the file's name",
         "mixed",
         true,
         {"In your keys file mixed these were set aside, and the rest is used:", "jump"}},
        {"a file that cannot be read",
         "a_folder",
         false,
         {"Your keys file a_folder could not be read (Is a directory); the game's own choices "
          "stand."}},
        {"a file too long",
         "long",
         false,
         {"Your keys file long is too long to be the game's; the game's own choices stand."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A mark that none of the files contains, so a callback given an empty text can be told
        // from one that was never called.
        std::string given = "(not given)";
        const auto told = read_choices_file(c.path, 32, "keys", [&](const std::string& text) {
            given = text;
            // What the reader set aside: here the unknown action's word.
            return text.empty() ? std::vector<std::string>{} : std::vector<std::string>{"jump"};
        });
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(given != "(not given)", c.used);
    }
}
