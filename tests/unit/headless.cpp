// tests/unit/headless.cpp: the test program's entry: Allegro with no system driver, a 16-bit
// memory bitmap standing in for the screen, and the game's resource files.
#include "tests/unit/headless.h"

#include "base/resources.h"
#include "highscore/name_entry.h"
#include "platform/keys.h"
#include "platform/waits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <iterator>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

bool loaded = false;
std::string load_error;
std::vector<unsigned>* pause_log = nullptr;
RecordedSyncs* sync_log = nullptr;

// The key path's state back to nothing held and nothing held back.
void clear_keys()
{
    release_keys();
    hold_back_keys();
}

} // namespace

void release_keys()
{
    std::memset(const_cast<char*>(key), 0, KEY_MAX);
}

bool resources_loaded()
{
    return loaded;
}

const std::string& resources_error()
{
    return load_error;
}

void clear_screen()
{
    clear_to_color(screen, makecol(1, 2, 3));
}

int pixel(BITMAP* bmp, int x, int y)
{
    return getpixel(bmp, x, y);
}

bool same_pixels(BITMAP* src, int sx, int sy, BITMAP* dst, int dx, int dy, int w, int h)
{
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (getpixel(src, sx + x, sy + y) != getpixel(dst, dx + x, dy + y)) {
                return false;
            }
        }
    }
    return true;
}

std::string file_bytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put_file(const std::string& name, const std::string& bytes, mode_t mode)
{
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
    chmod(name.c_str(), mode);
}

ScopedKeyWaitObserver::ScopedKeyWaitObserver(void (*observer)())
{
    key_wait_observer = observer;
}

ScopedKeyWaitObserver::~ScopedKeyWaitObserver()
{
    key_wait_observer = nullptr;
}

ScopedNameEntryKeys::ScopedNameEntryKeys(int (*next_key)())
{
    name_entry_key = next_key;
}

ScopedNameEntryKeys::~ScopedNameEntryKeys()
{
    name_entry_key = wait_key;
}

HiddenTunes::HiddenTunes()
{
    std::copy(std::begin(music), std::end(music), std::begin(tunes_));
    std::fill(std::begin(music), std::end(music), nullptr);
}

HiddenTunes::~HiddenTunes()
{
    std::copy(std::begin(tunes_), std::end(tunes_), std::begin(music));
}

RecordedPauses::RecordedPauses()
{
    pause_log = &pauses_;
}

RecordedPauses::~RecordedPauses()
{
    pause_log = nullptr;
}

FollowedKeyEvents::FollowedKeyEvents() : events_(key_event_callbacks())
{
    clear_keys();
    reset_window_closed();
    follow_key_events(true);
}

FollowedKeyEvents::~FollowedKeyEvents()
{
    follow_key_events(false);
    key_listener = nullptr;
    reset_window_closed();
    clear_keys();
}

int FollowedKeyEvents::press(int scancode, int code)
{
    key[scancode] = 1;
    return repeat(scancode, code);
}

int FollowedKeyEvents::repeat(int scancode, int code)
{
    events_.key_event(scancode);
    return events_.buffered_key(code, &scancode);
}

void FollowedKeyEvents::release(int scancode)
{
    key[scancode] = 0;
    events_.key_event(scancode | 0x80);
}

void FollowedKeyEvents::switch_out()
{
    events_.switch_out();
}

void FollowedKeyEvents::switch_in()
{
    events_.switch_in();
}

RecordedSyncs::RecordedSyncs(std::string watched) : watched_(std::move(watched))
{
    sync_log = this;
}

RecordedSyncs::~RecordedSyncs()
{
    sync_log = nullptr;
}

void RecordedSyncs::add(int fd)
{
    struct stat st = {};
    fstat(fd, &st);
    syncs_.push_back({S_ISDIR(st.st_mode), static_cast<long>(st.st_size), file_bytes(watched_)});
}

// Syncs as the C library's does, through the system call, after noting it for a RecordedSyncs.
extern "C" int fsync(int fd)
{
    if (sync_log) {
        sync_log->add(fd);
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

// The headless library has no timer, so its rest() returns at once. This one returns at once too,
// for every test of this program, and lets a RecordedPauses see which pauses a step makes.
extern "C" void rest(unsigned int ms)
{
    if (pause_log) {
        pause_log->push_back(ms);
    }
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        return 1;
    }
    set_color_depth(16);
    set_color_conversion(COLORCONV_TOTAL);
    screen = create_bitmap(400, 500);
    // Tests run in a scratch directory of their own, so state files they write stay there.
    char scratch[] = "/tmp/brondel-unit-XXXXXX";
    if (!mkdtemp(scratch)) {
        return 1;
    }
    if (chdir(BRONDEL_BUILD_DIR) == 0) {
        loaded = load_resources(load_error);
    }
    if (chdir(scratch) != 0) {
        return 1;
    }
    // The player's configuration folder too, apart from the state files the tests count.
    char config[] = "/tmp/brondel-config-XXXXXX";
    if (!mkdtemp(config) || setenv("XDG_CONFIG_HOME", config, 1) != 0) {
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    // Out of the scratch folder first: a shell started inside a folder it removes complains.
    if (chdir("/") != 0) {
        return 1;
    }
    for (const char* folder : {scratch, config}) {
        if (std::system((std::string("rm -rf ") + folder).c_str()) != 0) {
            std::fprintf(stderr, "headless: could not remove %s\n", folder);
        }
    }
    return result;
}
