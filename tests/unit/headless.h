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

// The ASSERT that opens every test needing the pictures.
#define REQUIRE_RESOURCES() ASSERT_TRUE(resources_loaded()) << resources_error()

// The seams through which tests reach into the game, all of them here so a reader sees them at
// once:
// - key_wait_observer (shell/screen.h): called as every key wait begins, to set key[] for the step
//   that follows, because the headless library has no keyboard to press. ScopedKeyWaitObserver.
// - name_entry_key (highscore/name_entry.h): the name entry's source of typed characters, which a
//   test scripts instead of the key buffer. ScopedNameEntryKeys.
// - PlayLoop::sound (play/play_loop.h): what a pass plays, so a test hears which effect comes at
//   which tick without a sound device.
// - music[] (shell/resources.h): play_midi needs a timer the headless library lacks, so a test of
//   the settings screen hides the tunes. HiddenTunes.
// - rest() (below): the library's own is replaced for the whole test program, so that waits return
//   at once and a test can record which pauses a screen makes. RecordedPauses.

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
