// tests/unit/headless.h: the real library without a window, for the unit tests.
#pragma once
#include "platform/keys.h"

#include <allegro.h>

#include <string>
#include <sys/types.h>
#include <vector>

// True when images.dat and sounds.dat were loaded from the build directory into the game's
// handles; tests that draw pictures need them.
bool resources_loaded();

// The reason they could not be loaded, for a failing test's message.
const std::string& resources_error();

// Clears the headless screen to a colour no picture uses, so untouched pixels stand out.
void clear_screen();

// The pixel at (x, y) of bmp as packed 16-bit colour.
int pixel(BITMAP* bmp, int x, int y);

// True when the w x h rectangle of src at (sx, sy) equals the one of dst at (dx, dy).
bool same_pixels(BITMAP* src, int sx, int sy, BITMAP* dst, int dx, int dy, int w, int h);

// The whole content of a file, or "" when it cannot be read.
std::string file_bytes(const std::string& name);

// Writes bytes to a file as they are, and gives it mode.
void put_file(const std::string& name, const std::string& bytes, mode_t mode = 0644);

// Lets go of every key in key[], as the keyboard would once nothing is held.
void release_keys();

// The ASSERT that opens every test needing the pictures.
#define REQUIRE_RESOURCES() ASSERT_TRUE(resources_loaded()) << resources_error()

// The seams through which tests reach into the game, all of them here so a reader sees them at
// once:
// - key_wait_observer (platform/keys.h): called as every key wait begins, to set key[] for the
//   step that follows, because the headless library has no keyboard to press.
//   ScopedKeyWaitObserver.
// - key_event_callbacks (platform/keys.h): the library's keyboard and focus callbacks of the key
//   path, which a test calls as the library's threads would, since no keyboard thread runs here.
//   FollowedKeyEvents.
// - name_entry_key (highscore/name_entry.h): the name entry's source of typed characters, which a
//   test scripts instead of the key buffer. ScopedNameEntryKeys.
// - PlayLoop::sound (play/play_loop.h): what a pass plays, so a test hears which effect comes at
//   which tick without a sound device.
// - wait_for_tick (play/play_screen.h): the play loop's sleep, so a test sees which tick each
//   sleep is for and can wake the loop early, as a key would.
// - music[] (base/resources.h): play_midi needs a timer the headless library lacks, so a test of
//   the settings screen hides the tunes. HiddenTunes.
// - rest() (below): the library's own is replaced for the whole test program, so that waits return
//   at once and a test can record which pauses a screen makes. RecordedPauses.
// - fsync() (below): the C library's is replaced for the whole test program too (it still syncs),
//   so that a test sees what each sync of a safe write covers, which no file shows afterwards.
//   RecordedSyncs.

// Sets key_wait_observer for a scope.
class ScopedKeyWaitObserver
{
public:
    explicit ScopedKeyWaitObserver(void (*observer)());
    ~ScopedKeyWaitObserver();
    ScopedKeyWaitObserver(const ScopedKeyWaitObserver&) = delete;
    ScopedKeyWaitObserver& operator=(const ScopedKeyWaitObserver&) = delete;
};

// Sets name_entry_key for a scope; the key wait comes back after it.
class ScopedNameEntryKeys
{
public:
    explicit ScopedNameEntryKeys(int (*next_key)());
    ~ScopedNameEntryKeys();
    ScopedNameEntryKeys(const ScopedNameEntryKeys&) = delete;
    ScopedNameEntryKeys& operator=(const ScopedNameEntryKeys&) = delete;
};

// Hides the four tunes for a scope, so that choosing a track selects it without playing it.
class HiddenTunes
{
public:
    HiddenTunes();
    ~HiddenTunes();
    HiddenTunes(const HiddenTunes&) = delete;
    HiddenTunes& operator=(const HiddenTunes&) = delete;

private:
    MIDI* tunes_[4] = {};
};

// Records the milliseconds of every rest() in its scope, in order.
class RecordedPauses
{
public:
    RecordedPauses();
    ~RecordedPauses();
    RecordedPauses(const RecordedPauses&) = delete;
    RecordedPauses& operator=(const RecordedPauses&) = delete;
    const std::vector<unsigned>& pauses() const { return pauses_; }

private:
    std::vector<unsigned> pauses_;
};

// Follows the key events for a scope, through key_event_callbacks, as install_key_events makes the
// game do, from a clean state: no key held or held back, no close request, no listener.
class FollowedKeyEvents
{
public:
    FollowedKeyEvents();
    ~FollowedKeyEvents();
    FollowedKeyEvents(const FollowedKeyEvents&) = delete;
    FollowedKeyEvents& operator=(const FollowedKeyEvents&) = delete;

    // A key going down with its character, as the library tells it: key[], the low-level event,
    // then the key buffer. Returns what the buffer callback returned (0: dropped).
    int press(int scancode, int code);
    // The X server's repeat of a held key: a press without a release, key[] unchanged.
    int repeat(int scancode, int code);
    void release(int scancode);
    void switch_out();
    void switch_in();

private:
    KeyEventCallbacks events_;
};

// One fsync of a safe write, and what the file in question held as it happened.
struct RecordedSync {
    bool folder;         // the synced descriptor was a folder
    long size;           // its size (of a regular file)
    std::string watched; // the bytes of the watched file at that moment ("" when missing)
};

// Records every fsync() in its scope, in order, with the content of one file at each.
class RecordedSyncs
{
public:
    explicit RecordedSyncs(std::string watched);
    ~RecordedSyncs();
    RecordedSyncs(const RecordedSyncs&) = delete;
    RecordedSyncs& operator=(const RecordedSyncs&) = delete;
    const std::vector<RecordedSync>& syncs() const { return syncs_; }
    void add(int fd);

private:
    std::string watched_;
    std::vector<RecordedSync> syncs_;
};
