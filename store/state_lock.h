// store/state_lock.h: the lock that makes a read, merge and write of a state file one step for
// every copy of the game, and the waits for it.
#pragma once

#include "store/link_walk.h"

#include <chrono>
#include <functional>
#include <string>

// When a wait for a lock gives up. A store of several files shares one, so it never waits longer
// than one file would.
using LockDeadline = std::chrono::steady_clock::time_point;
LockDeadline lock_deadline(); // kLockWaitMs from now

constexpr int kLockWaitMs = 10000; // how long a store waits for another copy of the game
constexpr int kLockGraceMs = 800;  // how much longer a wait goes on once the game is to end
constexpr int kLockShowMs = 1000;  // how long a wait goes on unseen

// Asked several times a second by every wait for a state file's lock: true once the player or the
// session wants the game to end. From then on a wait goes on for kLockGraceMs at most, so that a
// store about to get its turn still gets it, and the game ends within a second. None by default.
void set_lock_wait_end_check(bool (*ending)());

// What that check says now: false while none is set.
bool lock_waits_ending();

// Told on the waiting thread when a wait for another copy's lock has lasted kLockShowMs (waiting
// true), and again when that wait ends (false), so the window can say why the game stands still.
// It is told only while this thread holds no lock of a state file and has written nothing yet, so
// a drawing that never returns (the display lost under it) keeps no other copy, and no other thread
// of this one, out. None by default.
void set_lock_wait_shown(void (*shown)(bool waiting));

// What an attempt at a wait's locks found: all of them taken, or one held by another copy (and
// then none of them kept).
enum class LockTry { taken, busy };

// Tries take until it has every lock, as a wait does: again after 1 ms, then after twice as long
// each time up to 20 ms, until deadline, which an end of the game brings forward to kLockGraceMs
// from when it is first seen. A wait that lasts kLockShowMs is told to the lock-wait-shown hook
// between tries, and so is its end: before that is told, let_go gives back what take took, which
// is then taken again. False only when the wait gave up, with nothing held.
bool wait_for_locks(const std::function<LockTry()>& take, const std::function<void()>& let_go,
                    LockDeadline& deadline);

// True while this thread holds a StateLock: its reads are inside its own store.
bool this_thread_stores();

// Waits until no other thread holds or awaits a StateLock, ms at most: for an end of the game that
// lets a store in progress finish first. True when none does any more.
bool wait_for_other_stores(int ms);

// While alive, holds the exclusive advisory lock of the state file at path, for a store that
// reads, merges and writes as one step; every other copy of the game waits for it, and a read
// (read_state_file) shares it. Two locks make it: one on the folder that holds the file path leads
// to, which a rename never replaces, and one on the file itself, which a rewrite in place never
// replaces and which a folder that may not be read still allows; a file renamed over while its lock
// was awaited is locked anew. What cannot be opened (a missing file, a folder without read
// permission) is not locked. The wait gives up after kLockWaitMs, or earlier once the game is to
// end (see set_lock_wait_end_check); held() then says so. Reads made by the thread that holds it
// take no lock of their own. The folder is the one the lock's walk reached, and a store under the
// lock writes there (write_locked), whatever the path's names lead to by then.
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
    bool held(int* error = nullptr) const;

    // True when there was nothing to lock: see write_locked.
    bool covers_nothing() const { return folder_ < 0 && file_ < 0; }

    // The path the lock was taken for, and the walk to it that the lock holds.
    const std::string& path() const { return path_; }
    const WalkedPath& walk() const { return walk_; }

private:
    std::string path_;
    WalkedPath walk_;
    int folder_ = -1;
    int file_ = -1;
    bool held_ = true;
};
