// store/safe_file.h: reading and writing a state file whole or not at all, and the lock that makes
// a read, merge and write one step for every copy of the game.
#pragma once

#include <cstddef>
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

// The file a state file's name leads to: the name itself, or the end of its chain of symbolic
// links (a relative link counts from the link's folder). A dangling link leads to the missing file
// it names. A link in a folder that anyone may write to and only owners may delete from (the
// sticky bit, as /tmp) is followed only when it is the player's own or the folder owner's: any
// other user could have planted it there to have the game write where that user may not. The
// chain stops at such a link, and the path returned is the link itself.
std::string resolve_links(const std::string& path);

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

// Ships a default: writes bytes to path with write_file_safely when nothing at all has that name.
// A file that exists keeps whatever it holds. A symbolic link to a missing file is left alone
// too: it may name a disk that is not mounted, or a file moved away, and a fresh file there would
// hide the player's own when it comes back. Returns false for such a link, and true otherwise;
// error, when given, receives why a write that was due failed, and is 0 when none failed.
bool write_if_absent(const std::string& path, const std::string& bytes, int* error = nullptr);

// Moves the regular file that path leads to out of the way, beside it, under its name with suffix
// added, or with ".2", ".3" ... after that when the name is taken. Nothing is ever written over,
// and nothing is removed. moved_to receives the new name (as a path like the file's). Returns
// false, with error set as for read_state_file, when the file cannot be moved.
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

constexpr int kLockWaitMs = 10000; // how long a store waits for another copy of the game
constexpr int kLockGraceMs = 800;  // how much longer a wait goes on once the game is to end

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

private:
    int folder_ = -1;
    int file_ = -1;
    bool held_ = true;
};
