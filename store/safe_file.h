// store/safe_file.h: reading and writing a state file whole or not at all, and the lock that makes
// a read, merge and write one step for every copy of the game.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

// What a read of a state file found. A file that is there but cannot be read is never taken for a
// missing one: it is the player's, and is not written over. too_long: read, as far as the limit
// given, and there is more.
enum class ReadState { read, too_long, missing, unreadable };

// Error values for what errno has no word for: a FIFO, device or socket where a state file should
// be; a link that is not followed (see resolve_links); another copy of the game that holds the
// state file's lock for longer than a store waits.
constexpr int kNotRegularFile = -1;
constexpr int kUntrustedLink = -2;
constexpr int kLockHeld = -3;
// A file with more than one name, which is never rewritten in place.
constexpr int kManyNames = -4;
// move_aside found every one of its kAsideNames names taken.
constexpr int kNoNameLeft = -5;

// When a wait for a lock gives up. A store of several files shares one, so it never waits longer
// than one file would.
using LockDeadline = std::chrono::steady_clock::time_point;
LockDeadline lock_deadline(); // kLockWaitMs from now

constexpr int kAsideNames = 1000; // the names move_aside tries: suffix, then .2 to .1000

// The file a state file's name leads to: the name itself, or the file reached by following every
// symbolic link on the way, in the folders above it as well as the last name (a relative link
// counts from the link's folder). A dangling link leads to the missing file it names. A link in a
// folder that anyone may write to and only owners may delete from (the sticky bit, as /tmp) is
// followed only when it is the player's own or the folder owner's, whatever the system's own
// setting says: any other user could have planted it there to have the game write where that user
// may not. The walk stops at such a link, refused (when given) receives kUntrustedLink (or ELOOP
// for a chain too long), and the path returned goes on from the link itself.
std::string resolve_links(const std::string& path, int* refused = nullptr);

// Reads at most limit bytes of the regular file at path (links followed as resolve_links does)
// into bytes, sharing the state file's lock (see StateLock) so that a store rewriting it in place
// is never seen half-done. Opening never waits on a FIFO; a FIFO, device or folder in the file's
// place is unreadable, and so is a link that is not followed. When error is given it receives the
// errno value (or one of the values above) that explains a failure.
ReadState read_state_file(const std::string& path, std::size_t limit, std::string& bytes,
                          int* error = nullptr);

// Replaces the file that path leads to with bytes; a symbolic link stays a link and the new bytes
// land in the file it names. A link that is not followed is left as it is, and nothing is written
// (kUntrustedLink). The bytes go to a new file of an unpredictable name beside that file,
// are flushed and synced, and that file is renamed over it, so a crash, a kill or a full disk
// leaves either the old file or the new one, never a mixture. Where the folder refuses a new file
// but the file itself may be written, the file is rewritten in place instead, its space reserved
// first. A file that the player may not write, or that is not a regular file, is left as it was.
// The new file gets the old one's read and write bits, or 0644 less the umask. Returns false, with
// the old file untouched and error (when given) set as for read_state_file, when anything fails.
bool write_file_safely(const std::string& path, const std::string& bytes, int* error = nullptr);

class StateLock;

// write_file_safely for a store under lock. Where the lock holds nothing (a missing file in a
// folder that may not be read), the file is made only while nothing has its name yet: of two
// copies making it at once, the later one fails with EEXIST and stores again, under a lock that
// now has a file to hold, so neither result is lost.
bool write_locked(const StateLock& lock, const std::string& path, const std::string& bytes,
                  int* error = nullptr);

// One store of a state file: takes its lock (waiting until deadline at most) and runs store, which
// reads, merges and writes with write_locked. When another copy made the missing file meanwhile,
// store runs once more under a new lock, and reads that copy's file. False, with error set, when
// the lock was not had or store failed.
bool store_locked(const std::string& path, LockDeadline deadline,
                  const std::function<bool(const StateLock& lock, int* error)>& store,
                  int* error = nullptr);

// Ships a default: writes bytes to path with write_file_safely when nothing at all has that name.
// A file that exists keeps whatever it holds. A symbolic link to a missing file is left alone
// too: it may name a disk that is not mounted, or a file moved away, and a fresh file there would
// hide the player's own when it comes back. Returns false for such a link, and true otherwise;
// error, when given, receives why a write that was due failed, and is 0 when none failed.
bool write_if_absent(const std::string& path, const std::string& bytes, int* error = nullptr);

// Moves the regular file that path leads to out of the way, beside it, under its name with suffix
// added, or with ".2", ".3" ... up to kAsideNames after that when the name is taken. Nothing is
// ever written over, and nothing is removed. moved_to receives the new name (as a path like the
// file's). Returns false, with error set as for read_state_file (kNoNameLeft when every name was
// taken), when the file cannot be moved.
bool move_aside(const std::string& path, const std::string& suffix, std::string& moved_to,
                int* error = nullptr);

// Removes the temporary files that writes of path killed between creating and renaming them left
// beside the file path leads to. Only names of the game's own making are considered, and only a
// regular file that no running writer holds locked is removed, never a link or a folder.
void remove_stale_temporaries(const std::string& path);

// A short sentence for a failure's error value, as the player is told it.
std::string error_text(int error);

// A path as the player is shown it: the home folder, and anything under it, written with "~".
std::string home_as_tilde(const std::string& path);

// Asked several times a second by every wait for a state file's lock: true once the player or the
// session wants the game to end. From then on a wait goes on for kLockGraceMs at most, so that a
// store about to get its turn still gets it, and the game ends within a second. None by default.
void set_lock_wait_end_check(bool (*ending)());

// Told on the waiting thread when a wait for another copy's lock has lasted kLockShowMs (waiting
// true), and again when that wait ends (false), so the window can say why the game stands still.
// None by default.
void set_lock_wait_shown(void (*shown)(bool waiting));

constexpr int kLockWaitMs = 10000; // how long a store waits for another copy of the game
constexpr int kLockGraceMs = 800;  // how much longer a wait goes on once the game is to end
constexpr int kLockShowMs = 1000;  // how long a wait goes on unseen

// While alive, holds the exclusive advisory lock of the state file at path, for a store that
// reads, merges and writes as one step; every other copy of the game waits for it, and a read
// (read_state_file) shares it. Two locks make it: one on the folder that holds the file path leads
// to, which a rename never replaces, and one on the file itself, which a rewrite in place never
// replaces and which a folder that may not be read still allows; a file renamed over while its lock
// was awaited is locked anew. What cannot be opened (a missing file, a folder without read
// permission) is not locked. The wait gives up after kLockWaitMs, or earlier once the game is to
// end (see set_lock_wait_end_check); held() then says so. Reads made by the thread that holds it
// take no lock of their own.
class StateLock
{
public:
    explicit StateLock(const std::string& path);
    StateLock(const std::string& path, LockDeadline deadline);
    ~StateLock();
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

    // False when the wait gave up: another copy holds the lock, and nothing may be read or
    // written under it. error, when given, is then set to kLockHeld.
    bool held(int* error = nullptr) const
    {
        if (!held_ && error) {
            *error = kLockHeld;
        }
        return held_;
    }

    // True when there was nothing to lock: see write_locked.
    bool covers_nothing() const { return folder_ < 0 && file_ < 0; }

private:
    int folder_ = -1;
    int file_ = -1;
    bool held_ = true;
};
