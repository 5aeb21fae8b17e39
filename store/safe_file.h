// store/safe_file.h: reading and writing a state file whole or not at all, and the lock that makes
// a read, merge and write one step for every copy of the game.
#pragma once

#include <cstddef>
#include <string>

// What a read of a state file found. A file that is there but cannot be read is never taken for a
// missing one: it is the player's, and is not written over. too_long: read, as far as the limit
// given, and there is more.
enum class ReadState { read, too_long, missing, unreadable };

// The error value for a FIFO, device or socket where a state file should be (errno has none).
constexpr int kNotRegularFile = -1;

// The file a state file's name leads to: the name itself, or the end of its chain of symbolic
// links (a relative link counts from the link's folder). A dangling link leads to the missing file
// it names.
std::string resolve_links(const std::string& path);

// Reads at most limit bytes of the regular file at path (links followed) into bytes. Opening never
// waits on a FIFO; a FIFO, device or folder in the file's place is unreadable. When error is given
// it receives the errno value (or kNotRegularFile) that explains a failure.
ReadState read_state_file(const std::string& path, std::size_t limit, std::string& bytes,
                          int* error = nullptr);

// Replaces the file that path leads to with bytes; a symbolic link stays a link and the new bytes
// land in the file it names. The bytes go to a new file of an unpredictable name beside that file,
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
// hide the player's own when it comes back. Returns false for such a link, and true otherwise.
bool write_if_absent(const std::string& path, const std::string& bytes);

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

// While alive, holds an advisory lock that every other copy of the game waits for before it
// reads the state file at path to write it again. The lock is taken on the folder that holds the
// file path leads to, which a rename never replaces. Where the folder cannot be opened the lock is
// simply not held.
class StateLock
{
public:
    explicit StateLock(const std::string& path);
    ~StateLock();
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

private:
    int fd_;
};
