// tests/unit/keys_test.cpp: the key path as the library's callbacks drive it: presses, repeats and
// releases, keys held back, the focus, and the close button ending a wait; and the syncs of a
// safe write.
#include "platform/keys.h"
#include "platform/waits.h"
#include "store/safe_file.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A wait_key on a thread of its own, begun: the press that is to end it can come now.
class KeyWait
{
public:
    KeyWait()
    {
        static std::promise<void>* begun = nullptr;
        std::promise<void> started;
        begun = &started;
        {
            const ScopedKeyWaitObserver observe([] { begun->set_value(); });
            result_ = std::async(std::launch::async, wait_key);
            started.get_future().wait();
        }
        // The observer runs just before the wait takes presses; let it get there.
        std::this_thread::sleep_for(20ms);
    }
    // The wait's result, or 0 when it has not ended within limit.
    int result(std::chrono::milliseconds limit)
    {
        if (result_.wait_for(limit) != std::future_status::ready) {
            return 0;
        }
        return result_.get();
    }
    ~KeyWait()
    {
        // A wait that a failing test left running ends with the close button.
        if (result_.valid() && result_.wait_for(0ms) != std::future_status::ready) {
            request_close();
            result_.wait();
        }
    }

private:
    std::future<int> result_;
};

std::vector<std::pair<int, bool>> told; // what key_listener heard

void listen(int scancode, bool pressed)
{
    told.push_back({scancode, pressed});
}

// The key events followed from a clean state, with key_listener recording what it hears.
class KeyPath : public testing::Test
{
protected:
    KeyPath()
    {
        told.clear();
        key_listener = listen;
    }
    FollowedKeyEvents keys;
};

} // namespace

TEST_F(KeyPath, APressEndsTheWaitAtOnceAndActsInTheStepAfterItEvenIfReleased)
{
    KeyWait wait;
    const auto pressed = Clock::now();
    keys.press(KEY_A, 'a');
    keys.release(KEY_A);
    EXPECT_EQ(wait.result(1s), 'a');
    EXPECT_LT(Clock::now() - pressed, 150ms) << "the press did not wake the wait";
    EXPECT_TRUE(step_key(KEY_A)) << "a tap shorter than the wait is lost";
    EXPECT_FALSE(step_key(KEY_B));
}

TEST_F(KeyPath, RepeatsAreNotFreshPresses)
{
    keys.press(KEY_LEFT, 0);
    keys.repeat(KEY_LEFT, 0);
    keys.repeat(KEY_LEFT, 0);
    keys.release(KEY_LEFT);
    keys.press(KEY_LEFT, 0);
    const std::vector<std::pair<int, bool>> expected = {
        {KEY_LEFT, true}, {KEY_LEFT, false}, {KEY_LEFT, true}};
    EXPECT_EQ(told, expected);
}

TEST_F(KeyPath, AHeldBackKeyActsOnlyAfterItIsPressedAgain)
{
    key[KEY_ENTER] = 1; // held when the screen began
    hold_back_keys();
    EXPECT_FALSE(step_key(KEY_ENTER));

    KeyWait wait;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(keys.repeat(KEY_ENTER, '\r'), 0) << "a held-back repeat reached the key buffer";
    }
    EXPECT_EQ(wait.result(100ms), 0) << "a held-back key's repeat ended the wait";
    EXPECT_FALSE(step_key(KEY_ENTER));

    keys.release(KEY_ENTER);
    keys.press(KEY_ENTER, '\r');
    EXPECT_EQ(wait.result(1s), '\r');
    EXPECT_TRUE(step_key(KEY_ENTER));
}

TEST_F(KeyPath, LosingTheFocusReleasesEveryKey)
{
    keys.press(KEY_DOWN, 0);
    EXPECT_FALSE(focus_lost());

    // The window that gets the focus back hears of a switch out and at once of a switch in.
    keys.switch_out();
    EXPECT_TRUE(focus_lost());
    EXPECT_TRUE(focus_lost_since_forget());
    keys.switch_in();
    EXPECT_FALSE(focus_lost());
    EXPECT_TRUE(focus_lost_since_forget()) << "a lost focus that came back must still pause";
    forget_focus_lost();
    EXPECT_FALSE(focus_lost_since_forget());

    // No release came, yet the next press of the key is a fresh one.
    keys.press(KEY_DOWN, 0);
    const std::vector<std::pair<int, bool>> expected = {{KEY_DOWN, true}, {KEY_DOWN, true}};
    EXPECT_EQ(told, expected);
}

TEST_F(KeyPath, TheCloseButtonEndsAWaitAtOnce)
{
    KeyWait wait;
    const auto closed = Clock::now();
    request_close();
    EXPECT_EQ(wait.result(2s), -1);
    EXPECT_LT(Clock::now() - closed, 150ms);
}

TEST(SafeFile, SyncsTheNewBytesBeforeTheRenameAndTheFolderAfterIt)
{
    // Each sync must come at its place: the temporary's, holding every new byte, while the name
    // still leads to the old file; the folder's once the name leads to the new one.
    put_file("synced.dat", "old");
    std::vector<RecordedSync> syncs;
    {
        RecordedSyncs recorder("synced.dat");
        ASSERT_TRUE(write_file_safely("synced.dat", "the new bytes"));
        syncs = recorder.syncs();
    }
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_FALSE(syncs[0].folder);
    EXPECT_EQ(syncs[0].size, 13);
    EXPECT_EQ(syncs[0].watched, "old");
    EXPECT_TRUE(syncs[1].folder);
    EXPECT_EQ(syncs[1].watched, "the new bytes");
    unlink("synced.dat");
}
