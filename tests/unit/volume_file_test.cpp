// tests/unit/volume_file_test.cpp: the volume file's text both ways, its steps, and what its
// effects 0 makes of the sound switch.
#include "settings/volume_file.h"

#include <gtest/gtest.h>

#include <cmath>

// Checks the volume settings from text to sound: parsing and writing the two steps, turning a step
// into a share of a full level, and combining the effects step with the older on/off switch. The
// parsing cases are a table in which each text is paired with the steps and the complaints it must
// give. A further test sends each pair of steps through the writer and back through the reader, so
// the two must agree on the format.
TEST(VolumeFile, Reading)
{
    // Built by default, both steps are 4. A name with no accepted line keeps that value, so
    // "effects 0" alone reads as {4, 0}.
    const Volumes full;
    const struct {
        const char* what;
        std::string text;
        Volumes read;
        std::vector<std::string> set_aside;
    } cases[] = {
        {"an empty file: the game's own", "", full, {}},
        {"both lines", "music 3\neffects 2\n", {3, 2}, {}},
        {"either order, no last line break", "effects 1\nmusic 0", {0, 1}, {}},
        {"effects 0 is off, a step like any other", "effects 0\n", {4, 0}, {}},
        {"music 0 is off", "music 0\n", {0, 4}, {}},
        {"comments, blank lines and spaces", "# mine\n\n  music   2  \n\teffects\t3\n", {2, 3}, {}},
        {"a later line wins", "music 1\nmusic 2\n", {2, 4}, {}},
        {"the file as the game writes it", volume_text({1, 0}), {1, 0}, {}},
        {"above the loudest",
         "music 5\neffects 3\n",
         {4, 3},
         {"line 1 is neither \"music\" nor \"effects\" 0 to 4"}},
        {"below off", "effects -1\n", full, {"line 1 is neither \"music\" nor \"effects\" 0 to 4"}},
        {"no step", "music\n", full, {"line 1 is neither \"music\" nor \"effects\" 0 to 4"}},
        {"not a number",
         "music 2x\neffects two\n",
         full,
         {"line 1 is neither \"music\" nor \"effects\" 0 to 4",
          "line 2 is neither \"music\" nor \"effects\" 0 to 4"}},
        {"a word too many",
         "music 2 3\n",
         full,
         {"line 1 is neither \"music\" nor \"effects\" 0 to 4"}},
        {"an unknown name, counted after a comment",
         "# x\nloudness 2\nmusic 1\n",
         {1, 4},
         {"line 2 is neither \"music\" nor \"effects\" 0 to 4"}},
        {"names are lower case",
         "Music 2\n",
         full,
         {"line 1 is neither \"music\" nor \"effects\" 0 to 4"}},
        {"a number too large for a long",
         "music 99999999999999999999\n",
         full,
         {"line 1 is neither \"music\" nor \"effects\" 0 to 4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> set_aside;
        const Volumes read = read_volume_text(c.text, set_aside);
        EXPECT_EQ(read.music, c.read.music);
        EXPECT_EQ(read.effects, c.read.effects);
        EXPECT_EQ(set_aside, c.set_aside);
    }
}

TEST(VolumeFile, EveryPairIsWrittenAndReadBack)
{
    EXPECT_EQ(volume_text({3, 0}),
              "# Loudness from 0 (off) to 4 (full); so.dat's 0 switches the effects off too.\n"
              "music 3\neffects 0\n");
    for (int music = 0; music < kVolumeSteps; ++music) {
        for (int effects = 0; effects < kVolumeSteps; ++effects) {
            SCOPED_TRACE(testing::Message() << "music " << music << ", effects " << effects);
            std::vector<std::string> set_aside;
            const Volumes read = read_volume_text(volume_text({music, effects}), set_aside);
            EXPECT_TRUE(set_aside.empty());
            // The extra parentheses keep the macro from splitting its argument at the comma inside
            // the braces.
            EXPECT_TRUE((read == Volumes{music, effects}));
        }
    }
}

TEST(VolumeFile, StepsAreSixDecibelsApart)
{
    for (int full : {150, 255}) {
        SCOPED_TRACE(full);
        EXPECT_EQ(volume_share(kFullVolume, full), full);
        EXPECT_EQ(volume_share(0, full), 0);
        // Steps outside the range are held to its ends: -1 is silent and one above full is full.
        EXPECT_EQ(volume_share(-1, full), 0);
        EXPECT_EQ(volume_share(kFullVolume + 1, full), full);
        for (int step = 1; step < kFullVolume; ++step) {
            const double db = 20 * std::log10(double(volume_share(step, full)) / full);
            // The tolerance leaves room for rounding to a whole number but not for cutting off.
            // With full 150, step 1 should be 18 dB down, about 18.9: 19 gives -17.9 dB and
            // passes, 18 gives -18.4 dB and fails.
            EXPECT_NEAR(db, -6.0 * (kFullVolume - step), 0.3) << "step " << step;
        }
    }
}

TEST(VolumeFile, TheEffectsAreOffWhenEitherFileSaysSo)
{
    const struct {
        int sound_on, effects;
        // heard is 1 only when sound_on is 1 and the effects step is above 0. step_on is the step
        // to use once effects are on: the stored one, or 4 if that is 0, whatever sound_on says.
        int heard, step_on;
    } cases[] = {
        {1, 4, 1, 4}, {1, 1, 1, 1}, {1, 0, 0, 4},
        {0, 3, 0, 3}, {0, 0, 0, 4}, {2, 3, 0, 3}, // so.dat's anything but 1 is off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "so.dat " << c.sound_on << ", effects " << c.effects);
        const Volumes v{4, c.effects};
        EXPECT_EQ(effects_switch(c.sound_on, v), c.heard);
        EXPECT_EQ(effects_step_on(v), c.step_on);
    }
}
