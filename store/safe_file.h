// store/safe_file.h: reading and writing a state file whole or not at all, through the folder its
// walk reached (the walk, the lock and the error texts have their own files, included here).
#pragma once

#include "store/file_errors.h"
#include "store/link_walk.h"
#include "store/state_lock.h"

#include <cstddef>
#include <functional>
#include <string>

// What a read of a state file found. A file that is there but cannot be read is never taken for a
// missing one: it is the player's, and is not written over. too_long: read, as far as the limit
// given, and there is more.
enum class ReadState { read, too_long, missing, unreadable };

// Reads at most limit bytes of the regular file at path (links followed as WalkedPath walks them)
// into bytes, sharing the state file's lock (see StateLock) so that a store rewriting it in place
// is never seen half-done. Opening never waits on a FIFO; a FIFO, device or folder in the file's
// place is unreadable, and so is a link that is not followed. When error is given it receives the
// errno value (or one of file_errors.h's) that explains a failure.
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

// write_file_safely for a store under lock, into the folder the lock's walk reached. Where the lock
// holds nothing (a missing file in a folder that may not be read), the file is made only while
// nothing has its name yet: of two copies making it at once, the later one fails with EEXIST and
// stores again, under a lock that now has a file to hold, so neither result is lost.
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
// beside the file path leads to (through a link that may be followed, as a store goes). Only names
// of the game's own making are considered, and only a regular file that no running writer holds
// locked is removed, never a link or a folder.
void remove_stale_temporaries(const std::string& path);
