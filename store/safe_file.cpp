// store/safe_file.cpp: regular files only, a locked temporary file, sync, rename.
#include "store/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{

// A temporary file is named ".<file>.brondel-tmp.XXXXXX": a hidden name that the game's own
// files never have, so the clean-up can tell its leftovers from anything the player keeps there.
constexpr const char* kTempMark = ".brondel-tmp.";
constexpr std::size_t kTempRandom = 6; // mkstemp's six letters and digits
constexpr int kMaxLinks = 40;          // as the kernel's own limit on a chain of links
constexpr int kTempTries = 10;
// A lock is tried again after 1 ms, then after twice as long each time up to 20 ms: a store
// usually lets go within milliseconds, and a long wait still wakes only 50 times a second.
constexpr long kLockFirstPollNs = 1'000'000;
constexpr long kLockLastPollNs = 20'000'000;

using Clock = std::chrono::steady_clock;

bool (*lock_wait_end_check)() = nullptr;
void (*lock_wait_shown)(bool waiting) = nullptr;
// The locks this thread holds: its reads are inside its own store.
thread_local int locks_held = 0;

bool fail(int* error, int value)
{
    if (error) {
        *error = value;
    }
    return false;
}

bool write_all(int fd, const std::string& bytes, int* error)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return fail(error, n < 0 ? errno : EIO);
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string directory_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temp_prefix(const std::string& target)
{
    return "." + base_of(target) + kTempMark;
}

bool same_file(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True while the name still leads to the open file fd.
bool still_named(int fd, const std::string& name)
{
    struct stat open_st;
    struct stat named_st;
    return fstat(fd, &open_st) == 0 && lstat(name.c_str(), &named_st) == 0 &&
           same_file(open_st, named_st);
}

// Creates and locks a new temporary file beside target. The lock is what tells a clean-up in
// another copy of the game that this file is being written; one that locked and removed the file
// in the moment before this lock was taken is noticed, and a new file is made. Returns the open
// file, or -1 with errno set.
int make_temporary(const std::string& target, std::string& name)
{
    for (int attempt = 0; attempt < kTempTries; ++attempt) {
        name = directory_of(target) + "/" + temp_prefix(target) + "XXXXXX";
        // mkostemp creates the file with O_EXCL and mode 0600, so a planted link or file of that
        // name is never used.
        const int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            return -1;
        }
        if (flock(fd, LOCK_EX) == 0 && still_named(fd, name)) {
            return fd;
        }
        close(fd);
    }
    errno = EAGAIN;
    return -1;
}

mode_t default_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0644 & ~mask;
}

void sync_directory(const std::string& path)
{
    const int dir = open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

// A file-size limit refuses even the overwriting of bytes a file already has, once the write
// passes the limit: it is checked before the first byte is touched.
bool exceeds_size_limit(std::size_t size)
{
    rlimit limit;
    return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           size > limit.rlim_cur;
}

// The rewrite in place of the file itself, for a writable file in a folder that takes no new file.
// The space is reserved before the first old byte is overwritten, so a full disk or a size limit
// refuses the write with the old file whole; only a crash during the write itself can tear it.
bool rewrite_in_place(const std::string& target, const std::string& bytes, int* error)
{
    const int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return fail(error, errno);
    }
    struct stat st;
    int problem = 0;
    if (fstat(fd, &st) != 0) {
        problem = errno;
    } else if (!S_ISREG(st.st_mode)) {
        problem = kNotRegularFile;
    } else if (st.st_nlink > 1) {
        // Another name of the same file may stand in a folder of another user, who made it to
        // have the game write the player's file for him; a rename replaces only this name.
        problem = kManyNames;
    } else if (exceeds_size_limit(bytes.size())) {
        problem = EFBIG;
    } else if (static_cast<off_t>(bytes.size()) > st.st_size) {
        problem = posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
    }
    bool ok = problem == 0 && write_all(fd, bytes, error);
    if (ok && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        problem = errno;
        ok = false;
    }
    if (ok && fsync(fd) != 0) {
        problem = errno;
        ok = false;
    }
    close(fd);
    if (problem != 0) {
        return fail(error, problem);
    }
    return ok;
}

// The kernel's rule for fs.protected_symlinks, applied whatever the system's setting: in a folder
// that is both sticky and writable by everyone, only a link of the follower or of the folder's
// owner is followed.
bool may_follow(const std::string& link, const struct stat& link_st)
{
    struct stat folder;
    if (stat(directory_of(link).c_str(), &folder) != 0) {
        return false;
    }
    const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link_st.st_uid == geteuid() || link_st.st_uid == folder.st_uid;
}

// Why a name that resolve_links stopped at is still a link: one not followed, or a chain too long.
int link_problem(const std::string& target)
{
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return 0;
    }
    return may_follow(target, st) ? ELOOP : kUntrustedLink;
}

// Takes flock(fd, how), trying again until deadline, which an end of the game brings forward to
// kLockGraceMs from when it is first seen. False only when the wait gave up; a file system that
// keeps no locks counts as locked, as there is nothing to wait for. A wait that lasts kLockShowMs
// is told to lock_wait_shown, and so is its end.
bool wait_for_lock(int fd, int how, Clock::time_point& deadline)
{
    const Clock::time_point started = Clock::now();
    bool shown = false;
    const auto done = [&shown](bool locked) {
        if (shown && lock_wait_shown) {
            lock_wait_shown(false);
        }
        return locked;
    };
    for (long poll_ns = kLockFirstPollNs;; poll_ns = std::min(2 * poll_ns, kLockLastPollNs)) {
        if (flock(fd, how | LOCK_NB) == 0) {
            return done(true);
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return done(true);
        }
        const Clock::time_point now = Clock::now();
        if (lock_wait_end_check && lock_wait_end_check()) {
            deadline = std::min(deadline, now + std::chrono::milliseconds(kLockGraceMs));
        }
        if (now >= deadline) {
            return done(false);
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

// Opens a state file to lock or read it: never through a link, never waiting on a FIFO. A file
// that may be written but not read still takes a lock.
int open_state_file(const std::string& target, bool write_too)
{
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const int fd = open(target.c_str(), O_RDONLY | kFlags);
    if (fd < 0 && errno == EACCES && write_too) {
        return open(target.c_str(), O_WRONLY | kFlags);
    }
    return fd;
}

} // namespace

LockDeadline lock_deadline()
{
    return Clock::now() + std::chrono::milliseconds(kLockWaitMs);
}

std::string resolve_links(const std::string& path, int* refused)
{
    fail(refused, 0);
    // The steps still to take, the next one last; a link's own steps take its place.
    std::vector<std::string> steps;
    const auto push_steps = [&steps](const std::string& from) {
        std::vector<std::string> parts;
        for (std::size_t start = 0; start <= from.size();) {
            std::size_t slash = from.find('/', start);
            if (slash == std::string::npos) {
                slash = from.size();
            }
            const std::string part = from.substr(start, slash - start);
            if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            start = slash + 1;
        }
        steps.insert(steps.end(), parts.rbegin(), parts.rend());
    };
    const auto join = [](const std::string& folder, const std::string& name) {
        return folder.empty() ? name : folder == "/" ? "/" + name : folder + "/" + name;
    };
    push_steps(path);
    // Every step taken so far is a folder (or the last name), never a link, so ".." after it
    // means what the kernel makes of it.
    std::string done = !path.empty() && path[0] == '/' ? "/" : "";
    int links = 0;
    while (!steps.empty()) {
        const std::string next = join(done, steps.back());
        steps.pop_back();
        struct stat st;
        char buffer[PATH_MAX];
        ssize_t n = -1;
        if (lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (!may_follow(next, st)) {
                fail(refused, kUntrustedLink);
            } else if (++links > kMaxLinks) {
                fail(refused, ELOOP);
            } else {
                n = readlink(next.c_str(), buffer, sizeof buffer);
            }
            if (n < 0 || n == static_cast<ssize_t>(sizeof buffer)) {
                // The path goes on from the link not followed, which any use of it then meets.
                done = next;
                while (!steps.empty()) {
                    done = join(done, steps.back());
                    steps.pop_back();
                }
                break;
            }
            const std::string link(buffer, static_cast<std::size_t>(n));
            if (link[0] == '/') {
                done = "/";
            }
            push_steps(link);
            continue;
        }
        done = next;
    }
    return done.empty() ? "." : done;
}

ReadState read_state_file(const std::string& path, std::size_t limit, std::string& bytes,
                          int* error)
{
    bytes.clear();
    int refused = 0;
    const std::string target = resolve_links(path, &refused);
    if (refused != 0) {
        fail(error, refused);
        return ReadState::unreadable;
    }
    Clock::time_point deadline = lock_deadline();
    int fd = -1;
    struct stat st;
    int problem = 0;
    for (;;) {
        // Without O_NONBLOCK, opening a FIFO would wait for a writer that never comes.
        fd = open_state_file(target, false);
        if (fd < 0) {
            // Read before link_problem's own calls can change it.
            const int opened = errno;
            const int link = opened == ELOOP ? link_problem(target) : 0;
            const int why = link ? link : opened;
            fail(error, why);
            return why == ENOENT ? ReadState::missing : ReadState::unreadable;
        }
        if (fstat(fd, &st) != 0) {
            problem = errno;
        } else if (S_ISDIR(st.st_mode)) {
            problem = EISDIR;
        } else if (!S_ISREG(st.st_mode)) {
            problem = kNotRegularFile;
        }
        // Shared with other readers; a store rewriting this file in place holds it alone.
        if (problem != 0 || locks_held > 0) {
            break;
        }
        if (!wait_for_lock(fd, LOCK_SH, deadline)) {
            problem = kLockHeld;
            break;
        }
        // A store that renamed a new file over this one while the lock was awaited: read the new.
        if (still_named(fd, target) || Clock::now() >= deadline) {
            break;
        }
        close(fd);
    }
    char buffer[4096];
    while (problem == 0 && bytes.size() < limit) {
        const std::size_t want =
            limit - bytes.size() < sizeof buffer ? limit - bytes.size() : sizeof buffer;
        const ssize_t n = read(fd, buffer, want);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            problem = errno;
        }
        if (n <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    // One byte more tells a file that ends at the limit from one that goes on.
    char more;
    const bool too_long = problem == 0 && bytes.size() == limit && read(fd, &more, 1) == 1;
    close(fd);
    if (problem != 0) {
        bytes.clear();
        fail(error, problem);
        return ReadState::unreadable;
    }
    return too_long ? ReadState::too_long : ReadState::read;
}

namespace
{

// rename, refusing to replace: renameat2 where the file system has it; elsewhere a second link,
// which a name that is taken refuses just as well, and then the old name goes. -1 with errno set
// (EEXIST for a name taken) when nothing moved.
int rename_without_replacing(const std::string& from, const std::string& to)
{
    int moved = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
        moved = link(from.c_str(), to.c_str());
        if (moved == 0 && unlink(from.c_str()) != 0) {
            const int why = errno;
            unlink(to.c_str());
            errno = why;
            return -1;
        }
    }
    return moved;
}

// write_file_safely; with replace false, only while nothing has the name (EEXIST otherwise).
bool write_state(const std::string& path, const std::string& bytes, int* error, bool replace)
{
    int refused = 0;
    const std::string target = resolve_links(path, &refused);
    if (refused != 0) {
        return fail(error, refused);
    }
    struct stat st;
    const bool exists = stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        return fail(error, errno);
    }
    if (exists && !replace) {
        return fail(error, EEXIST);
    }
    if (exists && !S_ISREG(st.st_mode)) {
        return fail(error, S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile);
    }
    // A file the player may not write is left as it was, although its folder would let a new file
    // be renamed over it.
    if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail(error, errno);
    }
    // Read and write bits only: a setuid, setgid or sticky bit is never passed on.
    const mode_t mode = exists ? (st.st_mode & 0666) : default_mode();

    std::string temp;
    const int fd = make_temporary(target, temp);
    if (fd < 0) {
        const int why = errno;
        // The usual shape of a shared score file: a writable file in a folder of the system's.
        if (exists && (why == EACCES || why == EPERM)) {
            return rewrite_in_place(target, bytes, error);
        }
        return fail(error, why);
    }
    bool ok = write_all(fd, bytes, error);
    if (ok && (fchmod(fd, mode) != 0 || fsync(fd) != 0)) {
        ok = fail(error, errno);
    }
    // The rename happens while the lock is held, so a clean-up never sees the file unlocked
    // under its temporary name.
    if (ok && (replace ? rename(temp.c_str(), target.c_str())
                       : rename_without_replacing(temp, target)) != 0) {
        ok = fail(error, errno);
    }
    if (!ok) {
        unlink(temp.c_str());
    }
    // The bytes were synced before the rename, so closing can lose nothing any more.
    close(fd);
    if (!ok) {
        return false;
    }
    // Sync the directory too, so the rename itself survives a power cut.
    sync_directory(target);
    return true;
}

} // namespace

bool write_file_safely(const std::string& path, const std::string& bytes, int* error)
{
    return write_state(path, bytes, error, true);
}

bool write_locked(const StateLock& lock, const std::string& path, const std::string& bytes,
                  int* error)
{
    return write_state(path, bytes, error, !lock.covers_nothing());
}

bool store_locked(const std::string& path, LockDeadline deadline,
                  const std::function<bool(const StateLock& lock, int* error)>& store, int* error)
{
    for (int round = 0;; ++round) {
        const StateLock lock(path, deadline);
        if (!lock.held(error)) {
            return false;
        }
        int why = 0;
        if (store(lock, &why)) {
            return true;
        }
        if (why != EEXIST || !lock.covers_nothing() || round > 0) {
            return fail(error, why);
        }
    }
}

bool write_if_absent(const std::string& path, const std::string& bytes, int* error)
{
    fail(error, 0);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            write_file_safely(path, bytes, error);
        }
        return true;
    }
    return !S_ISLNK(st.st_mode) || stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

bool move_aside(const std::string& path, const std::string& suffix, std::string& moved_to,
                int* error)
{
    int refused = 0;
    const std::string target = resolve_links(path, &refused);
    if (refused != 0) {
        return fail(error, refused);
    }
    struct stat st;
    if (lstat(target.c_str(), &st) != 0) {
        return fail(error, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return fail(error, kNotRegularFile);
    }
    for (int n = 1; n <= kAsideNames; ++n) {
        const std::string name = target + suffix + (n > 1 ? "." + std::to_string(n) : "");
        if (rename_without_replacing(target, name) == 0) {
            moved_to = name;
            return true;
        }
        if (errno != EEXIST) {
            return fail(error, errno);
        }
    }
    return fail(error, kNoNameLeft);
}

void remove_stale_temporaries(const std::string& path)
{
    int refused = 0;
    const std::string target = resolve_links(path, &refused);
    if (refused != 0) {
        return;
    }
    const std::string dir = directory_of(target);
    const std::string prefix = temp_prefix(target);
    DIR* d = opendir(dir.c_str());
    if (!d) {
        return;
    }
    while (const dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + kTempRandom ||
            name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string full = dir + "/" + name;
        const int fd = open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat st;
        // A writer holds its lock from creating the file until it is renamed; a file that can be
        // locked now has no writer left. Removing it while locked keeps a writer that has just
        // created it from going on with a file that is no longer there: it notices, and makes
        // another.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            still_named(fd, full)) {
            unlink(full.c_str());
        }
        close(fd);
    }
    closedir(d);
}

std::string error_text(int error)
{
    switch (error) {
    case kNotRegularFile:
        return "It is not an ordinary file.";
    case EACCES:
    case EPERM:
        return "Permission denied.";
    case EFBIG:
        return "The file would grow beyond the size allowed.";
    case ENOSPC:
    case EDQUOT:
        return "The disk is full.";
    case kUntrustedLink:
        return "It is a link that another user made in a shared folder, and was not followed.";
    case kLockHeld:
        return "Another copy of the game is using it, and did not let go of it within " +
               std::to_string(kLockWaitMs / 1000) + " seconds.";
    case kManyNames:
        return "It has another name as well (a hard link), so it was not rewritten in place.";
    case kNoNameLeft:
        return "All " + std::to_string(kAsideNames) + " names it could be moved to are taken.";
    default:
        return std::string(std::strerror(error)) + ".";
    }
}

std::string home_as_tilde(const std::string& path)
{
    const char* home = std::getenv("HOME");
    if (!home || !*home || std::strcmp(home, "/") == 0) {
        return path;
    }
    const std::string h = home;
    if (path == h) {
        return "~";
    }
    if (path.compare(0, h.size(), h) == 0 && path[h.size()] == '/') {
        return "~" + path.substr(h.size());
    }
    return path;
}

void set_lock_wait_end_check(bool (*ending)())
{
    lock_wait_end_check = ending;
}

void set_lock_wait_shown(void (*shown)(bool waiting))
{
    lock_wait_shown = shown;
}

StateLock::StateLock(const std::string& path) : StateLock(path, lock_deadline()) {}

StateLock::StateLock(const std::string& path, LockDeadline deadline)
{
    ++locks_held;
    // Behind a link that is not followed there is nothing of the player's to lock, and every read
    // or write of it is refused.
    int refused = 0;
    const std::string target = resolve_links(path, &refused);
    if (refused != 0) {
        return;
    }
    folder_ = open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ >= 0 && !wait_for_lock(folder_, LOCK_EX, deadline)) {
        held_ = false;
        return;
    }
    while ((file_ = open_state_file(target, true)) >= 0) {
        struct stat st;
        if (fstat(file_, &st) != 0 || !S_ISREG(st.st_mode)) {
            break;
        }
        if (!wait_for_lock(file_, LOCK_EX, deadline)) {
            held_ = false;
            return;
        }
        // A store that renamed a new file over this one while the lock was awaited: lock the new.
        if (still_named(file_, target)) {
            return;
        }
        close(file_);
        if (Clock::now() >= deadline) {
            file_ = -1;
            held_ = false;
            return;
        }
    }
}

StateLock::~StateLock()
{
    --locks_held;
    for (const int fd : {file_, folder_}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}
