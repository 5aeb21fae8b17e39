// highscore/name_entry.cpp: the name entry and the store of a new result.
#include "highscore/name_entry.h"

#include "base/failed_store.h"
#include "base/resources.h"
#include "base/screen.h"
#include "highscore/table_replays.h"
#include "highscore/table_update.h"
#include "store/safe_file.h"
#include "platform/keys.h"
#include "platform/notice.h"
#include "platform/session_end.h"
#include "platform/waits.h"
#include "play/play.h"
#include "play/play_screen.h"

#include <allegro.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace
{

constexpr int kMaxLetters = 6;
constexpr int kCellX = 115; // the blank cell; letter n (1..6) lies 20 n to its right
constexpr int kCellY = 195;
constexpr int kCellWidth = 20;
constexpr int kCellHeight = 22;
constexpr int kKeyPauseMs = 10;

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;

// The entry's own store and one made for a lost display can race; store_mutex lets one in at a
// time. It guards the entry's state only, never a store or a drawing: a store may draw the
// waiting panel, and a drawing never returns once the display is lost, so a mutex held there
// would keep the ending thread from storing the name for ever.
std::mutex store_mutex;
std::condition_variable store_done;
// A store in progress ends within kLockGraceMs once the game is to end. One still going after
// this is stuck in a drawing of the lost display, which comes only before anything is written.
constexpr auto kStoreWait = std::chrono::milliseconds(1500);
bool entry_open = false; // guarded by store_mutex
bool storing = false;    // guarded by store_mutex
std::thread::id storing_thread;

// A store that failed, kept until the entry's own thread can tell the player. The message waits
// for a key, so it comes after store_mutex is let go.
struct StoreFailure {
    bool failed = false;
    int error = 0;
    bool unreadable = false;
};
StoreFailure store_failure; // guarded by store_mutex

StoreFailure take_store_failure()
{
    const std::lock_guard<std::mutex> lock(store_mutex);
    StoreFailure failure = store_failure;
    store_failure = StoreFailure{};
    return failure;
}

// Merges the typed name into the table, as store_new_highscore says, and returns what failed.
StoreFailure store_typed_name()
{
    letterpuffer = 0;
    if (highscore_name[0] == 0) {
        std::strcpy(highscore_name, "name");
    }
    // The name field is the buffer's text up to its first zero byte: at most 6 letters.
    const std::string name(highscore_name, strnlen(highscore_name, kMaxLetters));
    // A failed write leaves the old table as it was; the entry tells the player, and the game
    // goes on to the menu all the same. A store that another copy kept waiting keeps the name
    // for the next try.
    StoreFailure failure;
    failure.failed =
        !store_highscore(name, play.score, play.lines, &failure.error, &failure.unreadable);
    // The row's replay follows the row; a game without one (the tests' results) has none.
    if (!failure.failed && !last_game_replay().events.empty()) {
        keep_row_replay(last_game_replay(), name);
    }
    if (!failure.failed || failure.error != kLockHeld) {
        std::memset(highscore_name, 0, kMaxLetters);
    }
    return failure;
}

// The result as the player knows it, for standard error.
std::string result_words()
{
    const std::string name(highscore_name, strnlen(highscore_name, kMaxLetters));
    return "your result (" + (name.empty() ? std::string("name") : name) + ", " +
           std::to_string(play.score) + " points, " + std::to_string(play.lines) + " lines)";
}

// The entry is over without a store: the result is given up.
void give_up_entry()
{
    const std::lock_guard<std::mutex> lock(store_mutex);
    entry_open = false;
    store_failure = StoreFailure{};
    std::memset(highscore_name, 0, kMaxLetters);
}

// Stores the entry until it is stored, fails for good, or the player gives it up. A store that
// another copy of the game kept waiting keeps the result and asks; a window closed meanwhile gets
// one more short try, and what it could not store then is named on standard error.
void finish_entry()
{
    for (;;) {
        const std::string words = result_words();
        store_entry_in_progress();
        // The thread that found the display lost stores and tells what it could not; this one
        // would only talk to the dead display.
        if (display_lost()) {
            wait_for_lost_display_end();
        }
        const StoreFailure failure = take_store_failure();
        if (!failure.failed) {
            return;
        }
        const AfterFailure next = after_failed_store(
            {"Your result", words, {{kHighscoreFile, failure.error}}, failure.unreadable});
        if (next == AfterFailure::told) {
            return;
        }
        if (next != AfterFailure::again) {
            give_up_entry();
            return;
        }
    }
}

void type_letter(int c)
{
    ++letterpuffer;
    highscore_name[letterpuffer - 1] = static_cast<char>(c);
    blit(cbmpaz_18px, screen, kCellWidth * (c - 'a'), 0, kCellX + kCellWidth * letterpuffer, kCellY,
         kCellWidth, kCellHeight);
}

void erase_letter()
{
    blit(background_highscore_type, screen, kCellX, kCellY, kCellX + kCellWidth * letterpuffer,
         kCellY, kCellWidth, kCellHeight);
    highscore_name[letterpuffer - 1] = 0;
    --letterpuffer;
}

} // namespace

int letterpuffer = 0;
char highscore_name[256] = {};
int (*name_entry_key)() = wait_key;

Next init_new_highscore()
{
    draw_sprite(screen, background_highscore_type, 0, 0);
    return new_highscore();
}

Next new_highscore()
{
    {
        const std::lock_guard<std::mutex> lock(store_mutex);
        entry_open = true;
    }
    for (;;) {
        pause_ms(kKeyPauseMs);
        const int c = name_entry_key();
        // Closing the window must not lose the result: it is stored as Enter would store it.
        if (c < 0) {
            finish_entry();
            return Next{Screen::quit, 0};
        }
        if (name_entry_step(c)) {
            finish_entry();
            return Next{window_closed() ? Screen::quit : Screen::menu, 0};
        }
    }
}

bool name_entry_step(int c)
{
    if (c >= 'a' && c <= 'z' && letterpuffer < kMaxLetters) {
        type_letter(c);
    } else if (c >= 'A' && c <= 'Z' && letterpuffer < kMaxLetters) {
        type_letter(c + ('a' - 'A'));
    } else if (c == kBackspace && letterpuffer > 0) {
        erase_letter();
    } else if (c == kEnter || c == kEscape) {
        return true;
    }
    return false;
}

void store_new_highscore()
{
    const StoreFailure failure = store_typed_name();
    const std::lock_guard<std::mutex> lock(store_mutex);
    store_failure = failure;
}

void store_entry_in_progress()
{
    std::unique_lock<std::mutex> lock(store_mutex);
    const std::thread::id me = std::this_thread::get_id();
    // The same thread here again is its own store's drawing, the display lost under it: that
    // store never goes on, and this one takes its place.
    if (storing && storing_thread != me &&
        !store_done.wait_for(lock, kStoreWait, [] { return !storing; }) && !display_lost()) {
        return;
    }
    if (!entry_open) {
        return;
    }
    storing = true;
    storing_thread = me;
    lock.unlock();
    const StoreFailure failure = store_typed_name();
    lock.lock();
    store_failure = failure;
    // Kept open while the result waits for another copy of the game: not given up yet.
    entry_open = failure.failed && failure.error == kLockHeld;
    storing = false;
    store_done.notify_all();
}

void store_entry_before_end()
{
    const std::string words = result_words();
    store_entry_in_progress();
    const StoreFailure failure = take_store_failure();
    if (failure.failed) {
        report_not_stored(words, {{kHighscoreFile, failure.error}});
    }
}
