// tests/unit/settings_screen_test.cpp: the settings screen's key steps, pictures, pauses and
// saving.
#include "base/brondel.h"
#include "base/resources.h"
#include "play/player_keys.h"
#include "settings/controls.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/sounds.h"
#include "settings/volume.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// Makes the listed keys the only ones down: whatever an earlier step held is let go first. An
// empty list therefore means no key at all.
void hold(const std::vector<int>& keys)
{
    release_keys();
    for (int k : keys) {
        key[k] = 1;
    }
}

// True when pic, drawn as a sprite, is what the screen shows at (x, y): its transparent pixels
// are skipped, as draw_sprite skips them.
bool shows(BITMAP* pic, int x, int y)
{
    const int mask = bitmap_mask_color(pic);
    for (int py = 0; py < pic->h; ++py) {
        for (int px = 0; px < pic->w; ++px) {
            const int c = getpixel(pic, px, py);
            // A pixel beyond the screen's edge reads as -1 and so counts as a difference. Only the
            // picture's own pixels are compared; anything drawn around them or in its gaps goes
            // unnoticed.
            if (c != mask && c != getpixel(screen, x + px, y + py)) {
                return false;
            }
        }
    }
    return true;
}

// Which labels are highlighted, as the screen shows them: the music, the sound effects and the
// leave item from isettings, the volumes and Controls from settings_iextra, plain or highlighted.
int shown_highlight()
{
    // The index is the item number that settings.point uses, 0 for music up to 5 for leave, and
    // labels[0] is the plain form, labels[1] the highlighted one. The result is that index, -1
    // when no label is highlighted, or -2.
    const struct {
        BITMAP** labels;
        int y;
    } items[] = {{&isettings[0], 116},       {&isettings[2], 205},       {&settings_iextra[0], 290},
                 {&settings_iextra[2], 326}, {&settings_iextra[4], 368}, {&isettings[4], 412}};
    int highlighted = -1;
    for (int i = 0; i < 6; ++i) {
        // Both forms are tested because shows skips transparent pixels: a label that matches in
        // both forms tells nothing about which one was drawn.
        if (shows(items[i].labels[1], 0, items[i].y) && !shows(items[i].labels[0], 0, items[i].y)) {
            if (highlighted >= 0) {
                return -2; // more than one
            }
            highlighted = i;
        }
    }
    return highlighted;
}

// Runs a screen with one key state per wait; the script's checks run before its keys are set.
struct Script {
    struct Step {
        std::function<void()> check;
        std::vector<int> keys;
    };
    // Static because the observer is a plain function with no object to reach them through. One
    // script can run at a time, and a check must not start another.
    static inline std::vector<Step> steps;
    static inline size_t next = 0;

    static void observe()
    {
        if (next >= steps.size()) {
            ADD_FAILURE() << "the screen waited for more keys than scripted";
            // Escape lets the screen leave; with no key down it would go on waiting and the test
            // would hang instead of failing.
            hold({KEY_ESC});
            return;
        }
        // A check sees the screen as the keys of the step before left it, and the first check sees
        // it as it opens. The keys of a step show their effect in the next check, or in what the
        // screen returns.
        const Step& step = steps[next++];
        if (step.check) {
            step.check();
        }
        hold(step.keys);
    }

    static Next run(std::vector<Step> script, Next (*screen_function)())
    {
        steps = std::move(script);
        next = 0;
        // A placeholder until the screen returns; the inner block ends the observer's life before
        // the keys are released and the steps counted.
        Next result{Screen::quit, 0};
        {
            const ScopedKeyWaitObserver observer(observe);
            result = screen_function();
        }
        release_keys();
        // Catches the opposite of a wait too many: checks that never ran because the screen
        // returned early.
        EXPECT_EQ(next, steps.size()) << "the screen left before its script ended";
        return result;
    }
};

// The tunes are hidden while a test runs; what is heard is checked end to end.
class SettingsScreen : public testing::Test
{
protected:
    // With both files gone, a file found later was written by the test itself. The fixture is
    // built anew for each test, so hidden_tunes also lasts for one test.
    void SetUp() override
    {
        unlink("cm.dat");
        unlink("so.dat");
        release_keys();
    }

    void TearDown() override { release_keys(); }

    const HiddenTunes hidden_tunes;
};

} // namespace

// Calls the key step directly, without the screen's loop. The rows with two keys fix the order
// inside one step: up or down moves first, then left or right changes the new item, then Enter or
// Space acts. Right with Enter on music goes from 3 to 4 and on to 0, and Down with Enter on item
// 4 reaches leave and leaves.
TEST_F(SettingsScreen, KeySteps)
{
    REQUIRE_RESOURCES();
    const struct {
        // The first values are the state before the step, those named to_ the state expected after
        // it. Music runs through 0 to 4 and wraps, with 4 for no music; the sound switch does not
        // wrap, as Left means on and Right means off.
        const char* what;
        int item, music, sound;
        std::vector<int> keys;
        int to_item, to_music, to_sound;
        bool leaves;
    } cases[] = {
        {"down", 0, 2, 1, {KEY_DOWN}, 1, 2, 1, false},
        {"down wraps to music", 5, 2, 1, {KEY_DOWN}, 0, 2, 1, false},
        {"up wraps to leave", 0, 2, 1, {KEY_UP}, 5, 2, 1, false},
        {"up", 1, 2, 1, {KEY_UP}, 0, 2, 1, false},
        {"right: next track", 0, 2, 1, {KEY_RIGHT}, 0, 3, 1, false},
        {"right: no music after track 3", 0, 3, 1, {KEY_RIGHT}, 0, 4, 1, false},
        {"right: track 0 after no music", 0, 4, 1, {KEY_RIGHT}, 0, 0, 1, false},
        {"left: previous track", 0, 2, 1, {KEY_LEFT}, 0, 1, 1, false},
        {"left: no music before track 0", 0, 0, 1, {KEY_LEFT}, 0, 4, 1, false},
        {"enter on music: next track", 0, 1, 0, {KEY_ENTER}, 0, 2, 0, false},
        {"space on music: next track", 0, 4, 0, {KEY_SPACE}, 0, 0, 0, false},
        {"enter toggles sound off", 1, 2, 1, {KEY_ENTER}, 1, 2, 0, false},
        {"space toggles sound on", 1, 2, 0, {KEY_SPACE}, 1, 2, 1, false},
        {"left sets sound on", 1, 2, 0, {KEY_LEFT}, 1, 2, 1, false},
        {"left keeps sound on", 1, 2, 1, {KEY_LEFT}, 1, 2, 1, false},
        {"right sets sound off", 1, 2, 1, {KEY_RIGHT}, 1, 2, 0, false},
        {"right keeps sound off", 1, 2, 0, {KEY_RIGHT}, 1, 2, 0, false},
        {"right on leave", 5, 2, 1, {KEY_RIGHT}, 5, 2, 1, false},
        {"left on leave", 5, 2, 1, {KEY_LEFT}, 5, 2, 1, false},
        {"space on leave does nothing", 5, 2, 1, {KEY_SPACE}, 5, 2, 1, false},
        {"keypad enter on leave", 5, 2, 1, {KEY_ENTER_PAD}, 5, 2, 1, false},
        {"other key", 0, 2, 1, {KEY_A}, 0, 2, 1, false},
        {"enter on leave", 5, 3, 0, {KEY_ENTER}, 5, 3, 0, true},
        {"escape on music", 0, 1, 1, {KEY_ESC}, 0, 1, 1, true},
        {"escape on sound", 1, 4, 0, {KEY_ESC}, 1, 4, 0, true},
        {"escape on leave", 5, 0, 1, {KEY_ESC}, 5, 0, 1, true},
        {"down and right: sound off on the new item",
         0,
         2,
         1,
         {KEY_DOWN, KEY_RIGHT},
         1,
         2,
         0,
         false},
        {"down and right: nothing on leave", 4, 2, 1, {KEY_DOWN, KEY_RIGHT}, 5, 2, 1, false},
        {"up and left: previous track", 1, 2, 1, {KEY_UP, KEY_LEFT}, 0, 1, 1, false},
        {"down and enter: leave", 4, 2, 1, {KEY_DOWN, KEY_ENTER}, 5, 2, 1, true},
        {"down and space: stay", 4, 2, 1, {KEY_DOWN, KEY_SPACE}, 5, 2, 1, false},
        {"right and enter on music: two tracks on",
         0,
         3,
         1,
         {KEY_RIGHT, KEY_ENTER},
         0,
         0,
         1,
         false},
        {"escape after a change saves it", 1, 2, 1, {KEY_RIGHT, KEY_ESC}, 1, 2, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed for every row, so that access below can tell whether this very step saved.
        unlink("cm.dat");
        unlink("so.dat");
        settings.set_point(c.item);
        sounds.set_music(c.music);
        brondel.sound_on = c.sound;
        hold(c.keys);
        // The item is kept twice, in settings and in the caller's variable, which the step changes
        // through a reference. Both start equal here and both must have moved alike.
        int point = c.item;
        const std::optional<Next> next = settings_key_step(point);
        EXPECT_EQ(point, c.to_item);
        EXPECT_EQ(settings.point, c.to_item);
        EXPECT_EQ(sounds.current_music, c.to_music);
        EXPECT_EQ(brondel.sound_on, c.to_sound);
        // An assertion, as the branch below would check the wrong thing if the step left when it
        // should have stayed.
        ASSERT_EQ(next.has_value(), c.leaves);
        if (next) {
            EXPECT_EQ(*next, (Next{Screen::menu, 3}));
            EXPECT_EQ(file_bytes("cm.dat"), encode_setting(c.to_music));
            EXPECT_EQ(file_bytes("so.dat"), encode_setting(c.to_sound));
        } else {
            EXPECT_NE(access("cm.dat", F_OK), 0) << "saved before leaving";
            EXPECT_NE(access("so.dat", F_OK), 0) << "saved before leaving";
        }
    }
}

// Off is kept differently for the two volumes. The music simply reaches step 0, while the effects
// clear sound_on and keep their last step: Left from step 1 leaves effects at 1 and sound at 0.
// That kept step is what the switch brings back, 2 staying 2, except that a kept 0 becomes 4.
// Right from off starts at 1 whatever was kept.
TEST_F(SettingsScreen, VolumeStepsAndTheEffectsSwitch)
{
    REQUIRE_RESOURCES();
    // Items 2 and 3 are the music's and the effects' volume; the effects' step 0 is so.dat's off.
    const struct {
        const char* what;
        int item, music, effects, sound;
        std::vector<int> keys;
        int to_music, to_effects, to_sound;
    } cases[] = {
        {"right: the music louder", 2, 2, 4, 1, {KEY_RIGHT}, 3, 4, 1},
        {"no louder than full", 2, 4, 4, 1, {KEY_RIGHT}, 4, 4, 1},
        {"left: the music softer", 2, 1, 4, 1, {KEY_LEFT}, 0, 4, 1},
        {"no softer than off", 2, 0, 4, 1, {KEY_LEFT}, 0, 4, 1},
        {"enter: from full to off", 2, 4, 4, 1, {KEY_ENTER}, 0, 4, 1},
        {"left: the effects softer", 3, 4, 3, 1, {KEY_LEFT}, 4, 2, 1},
        {"the effects' last step down switches them off", 3, 4, 1, 1, {KEY_LEFT}, 4, 1, 0},
        {"right from off: the softest step, on", 3, 4, 3, 0, {KEY_RIGHT}, 4, 1, 1},
        {"space from full: off", 3, 4, 4, 1, {KEY_SPACE}, 4, 4, 0},
        {"the switch turns them on as loud as before", 1, 4, 2, 0, {KEY_ENTER}, 4, 2, 1},
        {"switched on over the file's 0: the game's own", 1, 4, 0, 0, {KEY_LEFT}, 4, 4, 1},
        {"up a step from the file's 0: the softest", 3, 4, 0, 0, {KEY_RIGHT}, 4, 1, 1},
        {"right on the sound effects is still off", 1, 4, 2, 1, {KEY_RIGHT}, 4, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.set_point(c.item);
        volumes = Volumes{c.music, c.effects};
        brondel.sound_on = c.sound;
        hold(c.keys);
        int point = c.item;
        EXPECT_FALSE(settings_key_step(point).has_value());
        EXPECT_EQ(volumes.music, c.to_music);
        EXPECT_EQ(volumes.effects, c.to_effects);
        EXPECT_EQ(brondel.sound_on, c.to_sound);
        EXPECT_TRUE(shows(settings_imusic_volume[c.to_music], 236, 290));
        // The picture follows the switch before the step: with effects 4 and sound 0 it is picture
        // 0 that must show.
        EXPECT_TRUE(shows(settings_ieffects_volume[c.to_sound ? c.to_effects : 0], 236, 326));
    }
    // volumes and brondel are globals that outlive the test, so the next one would otherwise start
    // with the last row's values.
    volumes = Volumes{};
    brondel.sound_on = 1;
}

TEST_F(SettingsScreen, AVisitShowsAndSavesWhatChanged)
{
    REQUIRE_RESOURCES();
    // Pictures left by an earlier test could satisfy shows before this visit has drawn anything.
    clear_screen();
    settings.set_point(5); // left on the leave item last time: the visit still starts on music
    sounds.set_music(2);
    brondel.sound_on = 1;
    // The music goes 2, 1, 0 and then 4, one Left at a time, and the sound goes off in the first
    // step. Up from music wraps to leave, where Space does nothing, so the same highlight is
    // checked twice before Enter ends the visit.
    const Next next = Script::run(
        {
            {[] {
                 EXPECT_EQ(settings.point, 0);
                 EXPECT_EQ(shown_highlight(), 0);
                 EXPECT_TRUE(shows(settings_imusic[2], 0, 163));
                 EXPECT_TRUE(shows(settings_isound[1], 150, 247));
             },
             {KEY_DOWN, KEY_RIGHT}},
            {[] {
                 EXPECT_EQ(shown_highlight(), 1);
                 EXPECT_TRUE(shows(settings_isound[0], 150, 247));
                 EXPECT_TRUE(shows(settings_imusic[2], 0, 163)) << "music left alone";
             },
             {KEY_UP, KEY_LEFT}},
            {[] {
                 EXPECT_EQ(shown_highlight(), 0);
                 EXPECT_TRUE(shows(settings_imusic[1], 0, 163));
             },
             {KEY_LEFT}},
            {[] { EXPECT_TRUE(shows(settings_imusic[0], 0, 163)); }, {KEY_LEFT}},
            {[] { EXPECT_TRUE(shows(settings_imusic[4], 0, 163)); }, {KEY_UP}},
            {[] { EXPECT_EQ(shown_highlight(), 5); }, {KEY_SPACE}},
            {[] { EXPECT_EQ(shown_highlight(), 5); }, {KEY_ENTER}},
        },
        [] { return init_settings(); });
    EXPECT_EQ(next, (Next{Screen::menu, 3}));
    // The values reached during the visit, music 4 and sound 0, not those it began with. They are
    // read back as well, so that writer and reader are shown to agree.
    EXPECT_EQ(file_bytes("cm.dat"), encode_setting(4));
    EXPECT_EQ(file_bytes("so.dat"), encode_setting(0));
    EXPECT_EQ(read_setting("cm.dat").value, 4);
    EXPECT_EQ(read_setting("so.dat").value, 0);
}

TEST_F(SettingsScreen, PausesAfterUpAndAfterChangesOnly)
{
    REQUIRE_RESOURCES();
    const struct {
        const char* what;
        int item;
        std::vector<int> keys;
        // Compared as a whole, so order and number count: Up with Left must give 60 for the move
        // and then 100 for the change, and a step without either must give an empty list.
        std::vector<unsigned> pauses;
    } cases[] = {
        {"down: none", 0, {KEY_DOWN}, {}},
        {"up", 1, {KEY_UP}, {60}},
        {"track change", 0, {KEY_RIGHT}, {100}},
        {"sound switch", 1, {KEY_LEFT}, {100}},
        {"sound toggle", 1, {KEY_SPACE}, {100}},
        {"up, then a track change", 1, {KEY_UP, KEY_LEFT}, {60, 100}},
        {"two changes", 0, {KEY_RIGHT, KEY_SPACE}, {100, 100}},
        {"nothing to change on leave", 5, {KEY_RIGHT}, {}},
        {"leaving", 1, {KEY_ESC}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the item is set. Music and sound carry over from the row above, so a row's pauses
        // must not depend on their values.
        settings.set_point(c.item);
        hold(c.keys);
        int point = c.item;
        // Made inside the loop and just before the step, so that it holds the pauses of this row
        // alone.
        const RecordedPauses recorded;
        settings_key_step(point);
        EXPECT_EQ(recorded.pauses(), c.pauses);
    }
}

// The parent writes known files, and a child that cannot write tries to save other values. The
// child reports through its exit code, since a failed expectation in its copy of the test would
// never reach the parent.
TEST_F(SettingsScreen, UnwritableFilesStillReturnToTheMenu)
{
    REQUIRE_RESOURCES();
    // A file-size limit of 0 makes every write fail, for root too, which ignores permissions.
    // The limit is set in a child so the rest of the tests can write.
    std::ofstream("cm.dat", std::ios::binary) << encode_setting(2);
    std::ofstream("so.dat", std::ios::binary) << encode_setting(1);
    // The child gets a copy of the stdio buffers, so they are emptied before the fork and no
    // pending test output exists twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
        // lets write fail with an error that the program can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none = {0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        // Differ from the stored 2 and 1, so a write that got through would show in the files.
        sounds.set_music(3);
        brondel.sound_on = 0;
        hold({KEY_ESC});
        // The step itself waits for no key: a wait is the message that the settings were not
        // saved, waiting to be read.
        static bool told = false;
        // The observer captures nothing, hence the static flag. It sets no key, as Escape is
        // already held.
        const ScopedKeyWaitObserver observer([] { told = true; });
        int point = 0;
        const std::optional<Next> next = settings_key_step(point);
        // Exit code 0 means back at the menu with the player told, 2 back at the menu without a
        // message, and 1 any other outcome. _exit skips the exit handlers and static destructors,
        // which belong to the parent's test run.
        _exit(next && *next == (Next{Screen::menu, 3}) ? (told ? 0 : 2) : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Must hold before the exit code is read: WEXITSTATUS means nothing for a child ended by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 1) << "Escape did not return to the menu";
    EXPECT_NE(WEXITSTATUS(status), 2) << "the player was not told";
    EXPECT_EQ(file_bytes("cm.dat"), encode_setting(2));
    EXPECT_EQ(file_bytes("so.dat"), encode_setting(1));
    // Only the two files and none of their temporaries; the folder is shared with other tests.
    EXPECT_EQ(system("test $(ls -A | grep -c -e '^cm\\.dat' -e '^so\\.dat' -e '^\\.cm\\.dat' "
                     "-e '^\\.so\\.dat') -eq 2"),
              0)
        << "temporary files left behind";
}

TEST_F(SettingsScreen, ControlsStepTheDelayRestoreTheGamesKeysAndKeepThemOnLeaving)
{
    REQUIRE_RESOURCES();
    constexpr int kDelayItem = 6, kDesignItem = 7, kBackItem = 8;
    // The bindings are global and the keys file may remain from another test, so both are put into
    // a known state first.
    player_keys = design_bindings();
    unlink(keys_file_path().c_str());
    const struct {
        const char* what;
        int item;
        std::vector<int> keys;
        int to_item, to_delay;
    } cases[] = {
        {"right: a longer delay", kDelayItem, {KEY_RIGHT}, kDelayItem, 217},
        {"left: a shorter one", kDelayItem, {KEY_LEFT}, kDelayItem, 183},
        {"left again", kDelayItem, {KEY_LEFT}, kDelayItem, 150},
        {"left and right elsewhere: nothing", 0, {KEY_LEFT}, 0, 150},
        {"down wraps from back to left", kBackItem, {KEY_DOWN}, 0, 150},
        {"up wraps to back", 0, {KEY_UP}, kBackItem, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The delay is not reset between rows: it goes to 217, back to 183 and down to 150, and
        // the last three rows then show that other items and moves leave it at 150. Reordering the
        // rows changes the delays to expect.
        hold(c.keys);
        int point = c.item;
        EXPECT_FALSE(controls_key_step(point).has_value());
        EXPECT_EQ(point, c.to_item);
        EXPECT_EQ(player_keys.delay_ms, c.to_delay);
    }

    // Gives the restore something to undo, next to the delay still at 150 from the rows above.
    player_keys.of(Action::left) = {KEY_A, 0};
    hold({KEY_SPACE});
    int point = kDesignItem;
    EXPECT_FALSE(controls_key_step(point).has_value());
    EXPECT_EQ(player_keys, design_bindings()) << "the keys and the delay back";
    // The messages lie in strips 26 pixels high, and this one begins at 14 * 26 = 364. A
    // sub-bitmap shares its parent's pixels, so destroying it leaves controls_messages whole.
    BITMAP* restored = create_sub_bitmap(controls_messages, 0, 26 * 14, 400, 26);
    EXPECT_TRUE(shows(restored, 0, 420));
    destroy_bitmap(restored);

    // One key differs from the design, so the saved text must come from the player's bindings and
    // not from the defaults.
    player_keys.of(Action::turn) = {KEY_W, 0};
    hold({KEY_ENTER});
    point = kBackItem;
    // The step returns an optional, and an empty one equals no Next, so this also fails if the
    // screen did not leave.
    EXPECT_EQ(controls_key_step(point), (Next{Screen::settings, 4}));
    EXPECT_EQ(file_bytes(keys_file_path()), keys_text(player_keys));
    player_keys = design_bindings();
    unlink(keys_file_path().c_str());
}
