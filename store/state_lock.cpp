// store/state_lock.cpp: the state file's lock, and a wait for it that shows itself only while it
// holds nothing.
#include "store/state_lock.h"

#include "store/file_errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace
{

// A lock is tried again after 1 ms, then after twice as long each time up to 20 ms: a store
// usually lets go within milliseconds, and a long wait still wakes only 50 times a second.
constexpr long kLockFirstPollNs = 1'000'000;
constexpr long kLockLastPollNs = 20'000'000;

using Clock = std::chrono::steady_clock;

bool (*lock_wait_end_check)() = nullptr;
void (*lock_wait_shown)(bool waiting) = nullptr;
// The locks this thread holds: its reads are inside its own store.
thread_local int locks_held = 0;
// The locks every thread holds or awaits.
std::atomic<int> locks_alive{0};

// A file system that keeps no locks counts as locked, as there is nothing to wait for.
LockTry try_lock(int fd, int how)
{
    if (fd < 0 || flock(fd, how | LOCK_NB) == 0) {
        return LockTry::taken;
    }
    return errno == EWOULDBLOCK || errno == EINTR ? LockTry::busy : LockTry::taken;
}

void let_go_of(int fd)
{
    if (fd >= 0) {
        flock(fd, LOCK_UN);
    }
}

// Opens a state file to lock it: never through a link, never waiting on a FIFO. A file that may
// be written but not read still takes a lock.
int open_to_lock(const WalkedPath& walk)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = openat(walk.folder(), walk.name().c_str(), O_RDONLY | kFlags);
    if (fd < 0 && errno == EACCES) {
        return openat(walk.folder(), walk.name().c_str(), O_WRONLY | kFlags);
    }
    return fd;
}

} // namespace

LockDeadline lock_deadline()
{
    return Clock::now() + std::chrono::milliseconds(kLockWaitMs);
}

void set_lock_wait_end_check(bool (*ending)())
{
    lock_wait_end_check = ending;
}

bool lock_waits_ending()
{
    return lock_wait_end_check && lock_wait_end_check();
}

void set_lock_wait_shown(void (*shown)(bool waiting))
{
    lock_wait_shown = shown;
}

bool this_thread_stores()
{
    return locks_held > 0;
}

bool wait_for_other_stores(int ms)
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (locks_alive.load() > locks_held) {
        if (Clock::now() >= end) {
            return false;
        }
        const timespec pause = {0, kLockLastPollNs / 4};
        nanosleep(&pause, nullptr);
    }
    return true;
}

bool wait_for_locks(const std::function<LockTry()>& take, const std::function<void()>& let_go,
                    LockDeadline& deadline)
{
    const Clock::time_point started = Clock::now();
    bool shown = false;
    for (long poll_ns = kLockFirstPollNs;; poll_ns = std::min(2 * poll_ns, kLockLastPollNs)) {
        if (take() == LockTry::taken) {
            if (!shown) {
                return true;
            }
            // The panel comes down with nothing held, and the locks are taken again after it.
            let_go();
            shown = false;
            if (lock_wait_shown) {
                lock_wait_shown(false);
            }
            continue;
        }
        const Clock::time_point now = Clock::now();
        if (lock_waits_ending()) {
            deadline = std::min(deadline, now + std::chrono::milliseconds(kLockGraceMs));
        }
        if (now >= deadline) {
            if (shown && lock_wait_shown) {
                lock_wait_shown(false);
            }
            return false;
        }
        if (!shown && now - started >= std::chrono::milliseconds(kLockShowMs)) {
            shown = true;
            if (lock_wait_shown) {
                lock_wait_shown(true);
            }
        }
        const timespec pause = {0, poll_ns};
        nanosleep(&pause, nullptr);
    }
}

StateLock::StateLock(const std::string& path) : StateLock(path, lock_deadline()) {}

StateLock::StateLock(const std::string& path, LockDeadline deadline) : path_(path), walk_(path)
{
    ++locks_held;
    ++locks_alive;
    // Behind a link that is not followed there is nothing of the player's to lock, and every read
    // or write of it is refused; a folder that is not there holds nothing to lock either.
    if (walk_.error() != 0) {
        return;
    }
    folder_ = walk_.open_folder();
    for (;;) {
        file_ = open_to_lock(walk_);
        struct stat st;
        // What is not a regular file is kept open, unlocked: the store refuses it by its kind.
        const int lockable =
            file_ >= 0 && fstat(file_, &st) == 0 && S_ISREG(st.st_mode) ? file_ : -1;
        // Both or neither: a lock kept while the other is awaited would keep a copy out that the
        // awaited one waits for.
        const auto take = [this, lockable] {
            if (try_lock(folder_, LOCK_EX) == LockTry::busy) {
                return LockTry::busy;
            }
            if (try_lock(lockable, LOCK_EX) == LockTry::busy) {
                let_go_of(folder_);
                return LockTry::busy;
            }
            return LockTry::taken;
        };
        const auto let_go = [this] {
            let_go_of(file_);
            let_go_of(folder_);
        };
        if (!wait_for_locks(take, let_go, deadline)) {
            held_ = false;
            return;
        }
        // A store that renamed a new file over this one while the lock was awaited: lock the new.
        if (lockable < 0 || still_named(file_, walk_.folder(), walk_.name())) {
            return;
        }
        close(file_);
        file_ = -1;
        let_go_of(folder_);
        if (Clock::now() >= deadline) {
            held_ = false;
            return;
        }
    }
}

StateLock::~StateLock()
{
    --locks_held;
    --locks_alive;
    for (const int fd : {file_, folder_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

bool StateLock::held(int* error) const
{
    if (!held_ && error) {
        *error = kLockHeld;
    }
    return held_;
}
