// tests/unit/hint_line_test.cpp: the play screen's hint, its words from the keys in force and
// where it is written.
#include "base/resources.h"
#include "play/hint_line.h"
#include "play/hint_text.h"
#include "play/key_bindings.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <allegro.h>

#include <string>
#include <vector>

namespace
{

// Parses a case's keys file and expects no line of it to be set aside, so a misspelt key in a case
// fails under its own text instead of quietly testing the design's keys.
KeyBindings bound(const std::string& file)
{
    std::vector<std::string> set_aside;
    const KeyBindings b = read_keys_text(file, set_aside);
    EXPECT_TRUE(set_aside.empty()) << file;
    return b;
}

// Six pixels a character, an arrow as one: enough to see what fits.
int six_a_character(const std::string& s)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). An arrow is three bytes
    // but only its first counts, so "← → move" is 8 characters and 48 pixels.
    int n = 0;
    for (const char c : s) {
        n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }
    return 6 * n;
}

const std::string kLongNames = "left shift_l\nright shift_r\nturn control_l\ndrop caps_lock\n"
                               "pause scroll_lock\nend num_lock\n";
// The widest names there are, each cut as far as it goes in the band.
const std::string kWidestNames = "left kp_enter\nright scroll_lock\nturn caps_lock\n"
                                 "drop kp_subtract\npause super_r\nend backspace\n";

// The rectangle of the screen's pixels that differ from background_play's, or w 0 for none.
struct Box {
    // Starts inside out, so the first differing pixel sets all four sides. With no such pixel x1
    // stays -1, which is how the caller tells that nothing was drawn.
    int x0 = 400, y0 = 500, x1 = -1, y1 = -1;
};

Box changed_box()
{
    Box b;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 400; ++x) {
            if (getpixel(screen, x, y) != getpixel(background_play, x, y)) {
                // All four sides are worked out from the old box before it is replaced. Both ends
                // are inclusive.
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
            }
        }
    }
    return b;
}

} // namespace

// The room of 384 pixels is the screen's 400 less 8 on each side, or 64 characters at six pixels
// each. The longest hint here, the keypad one, takes 61, so every case keeps gaps of three.
TEST(HintText, NamesEachActionsFirstKey)
{
    const struct {
        const char* what;
        std::string file;
        std::string hint;
    } cases[] = {
        {"the game's own keys", "", "← → move   ↑ turn   ↓ drop   P pause   Esc end"},
        {"the left hand's keys", "left a\nright d\nturn w\ndrop s\npause q\nend x\n",
         "A D move   W turn   S drop   Q pause   X end"},
        {"a second key is not named", "turn space up\n",
         "← → move   Space turn   ↓ drop   P pause   Esc end"},
        {"keypad, signs, function keys and X's names",
         "left kp_4\nright kp_6\nturn bracketleft\n"
         "drop kp_enter\npause f5\nend prior\n",
         "KP 4 KP 6 move   [ turn   KP Enter drop   F5 pause   PgUp end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hint_text(bound(c.file), six_a_character, 384), c.hint);
    }
}

// The room shrinks from case to case to force each step in turn. 46 characters need 276 pixels, so
// 275 already brings gaps of two (252), and 240 brings gaps of one (228). The long names come to
// exactly 64 characters, 384 pixels, once cut with gaps of two. A room of 10 fits nothing, and the
// shortest form is still returned whole.
TEST(HintText, NarrowsTheGapsThenCutsTheLongestNamesToFit)
{
    const struct {
        const char* what;
        std::string file;
        int room;
        std::string hint;
    } cases[] = {
        // 46 characters with gaps of three, 42 with two, 38 with one.
        {"as wide as the room", "", 276, "← → move   ↑ turn   ↓ drop   P pause   Esc end"},
        {"gaps of two", "", 275, "← → move  ↑ turn  ↓ drop  P pause  Esc end"},
        {"gaps of one", "", 240, "← → move ↑ turn ↓ drop P pause Esc end"},
        {"the widest names cut first, with gaps of two", kLongNames, 384,
         "Shift R Sh. move  Ctrl turn  Caps. drop  Scro. pause  Num L. end"},
        {"no name cut below four characters, then gaps of one", kLongNames, 10,
         "Shi. R S. move Ctrl turn Cap. drop Scr. pause Num. end"},
        {"short names and arrows are never cut", "end escape\n", 10,
         "← → move ↑ turn ↓ drop P pause Esc end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string hint = hint_text(bound(c.file), six_a_character, c.room);
        EXPECT_EQ(hint, c.hint);
    }
}

TEST(HintText, LeavesOutAnActionWithoutAKey)
{
    // The keys are emptied in the struct because a file cannot do it: a line without a key is set
    // aside and the design's keys stand. Left shares the word "move" with right, so only its arrow
    // goes, while pause loses its word too.
    KeyBindings b = design_bindings();
    b.keys[0] = {0, 0};
    b.keys[4] = {0, 0};
    EXPECT_EQ(hint_text(b, six_a_character, 384), "→ move   ↑ turn   ↓ drop   Esc end");
}

TEST(HintLine, IsWrittenCentredInTheBandBelowTheWell)
{
    REQUIRE_RESOURCES();
    // The picture leaves the band blank: nothing in it as light as the hint's ink.
    for (int y = 460; y < 500; ++y) {
        for (int x = 0; x < 400; ++x) {
            // The ink count below takes in every pixel of the box, changed or not, and accepts
            // green from 100 to 116. Picture pixels under 90 can therefore never pass for ink.
            ASSERT_LT(getg(getpixel(background_play, x, y)), 90) << x << "," << y;
        }
    }
    BITMAP* design = create_bitmap(400, 500);
    // The empty file has to come first: its pass fills design, which the later passes are compared
    // with.
    for (const std::string& file : {std::string(), kLongNames, kWidestNames}) {
        SCOPED_TRACE(file);
        // Wipes the hint of the pass before, so that changed_box finds only the pixels of this
        // one.
        blit(background_play, screen, 0, 0, 0, 0, 400, 500);
        draw_hint_line(bound(file));
        const Box b = changed_box();
        ASSERT_GE(b.x1, 0) << "no hint";
        EXPECT_GE(b.x0, 8);
        EXPECT_LE(b.x1, 391);
        EXPECT_GE(b.y0, 466);
        EXPECT_LE(b.y1, 480);
        // The sum of the two sides is twice the middle, so this allows the middle to be 2 pixels
        // off. A box from 9 to 390 gives 399 and passes.
        EXPECT_LE(std::abs(b.x0 + b.x1 - 400), 4) << "centred on x 200";
        // The strokes' middles take the ink of the other screens' hints.
        int inked = 0;
        for (int y = b.y0; y <= b.y1; ++y) {
            for (int x = b.x0; x <= b.x1; ++x) {
                const int p = getpixel(screen, x, y);
                inked += std::abs(getr(p) - 100) <= 8 && std::abs(getg(p) - 108) <= 8 &&
                         std::abs(getb(p) - 156) <= 8;
            }
        }
        EXPECT_GT(inked, 20);
        if (file.empty()) {
            blit(screen, design, 0, 0, 0, 0, 400, 500);
        } else {
            EXPECT_FALSE(same_pixels(design, 0, 460, screen, 0, 460, 400, 40))
                << "other keys, another hint";
        }
    }
    destroy_bitmap(design);
}
