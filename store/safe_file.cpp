// store/safe_file.cpp: regular files only, a locked temporary file beside the walked-to name,
// sync, rename; every step relative to the folder the walk holds open.
#include "store/safe_file.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A temporary file is named ".<file>.brondel-tmp.XXXXXX": a hidden name that the game's own
// files never have, so the clean-up can tell its leftovers from anything the player keeps there.
constexpr const char* kTempMark = ".brondel-tmp.";
constexpr std::size_t kTempRandom = 6; // six letters and digits, as mkstemp's
constexpr int kTempTries = 10;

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

std::string temp_prefix(const std::string& name)
{
    return "." + name + kTempMark;
}

// Six letters and digits no other copy can foresee.
std::string random_letters()
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[kTempRandom] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // Never predictable enough to matter: O_EXCL below refuses a name that is taken.
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(std::rand());
        }
    }
    std::string letters;
    for (const unsigned char b : bytes) {
        letters += kLetters[b % (sizeof kLetters - 1)];
    }
    return letters;
}

// Creates and locks a new temporary file beside the walk's name. The lock is what tells a clean-up
// in another copy of the game that this file is being written; one that locked and removed the
// file in the moment before this lock was taken is noticed, and a new file is made. Returns the
// open file, or -1 with errno set.
int make_temporary(const WalkedPath& walk, std::string& name)
{
    for (int attempt = 0; attempt < kTempTries; ++attempt) {
        name = temp_prefix(walk.name()) + random_letters();
        // O_EXCL with mode 0600, as mkstemp: a planted link or file of that name is never used.
        const int fd = openat(walk.folder(), name.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            return -1;
        }
        if (flock(fd, LOCK_EX) == 0 && still_named(fd, walk.folder(), name)) {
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

void sync_folder(const WalkedPath& walk)
{
    const int dir = walk.open_folder();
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
bool rewrite_in_place(const WalkedPath& walk, const std::string& bytes, int* error)
{
    const int fd =
        openat(walk.folder(), walk.name().c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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

// rename within one folder, refusing to replace: renameat2 where the file system has it;
// elsewhere (NFS answers EINVAL) a second link, which a name that is taken refuses just as well,
// and then the old name goes. -1 with errno set (EEXIST for a name taken) when nothing moved.
int rename_without_replacing(int folder, const std::string& from, const std::string& to)
{
    int moved = renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
        moved = linkat(folder, from.c_str(), folder, to.c_str(), 0);
        if (moved == 0 && unlinkat(folder, from.c_str(), 0) != 0) {
            const int why = errno;
            unlinkat(folder, to.c_str(), 0);
            errno = why;
            return -1;
        }
    }
    return moved;
}

// The walk's error as a store meets it: a missing folder on the way is a missing file's.
bool walk_failed(const WalkedPath& walk, int* error)
{
    return walk.error() != 0 && !fail(error, walk.error());
}

// write_file_safely into the folder walk holds; with replace false, only while nothing has the
// name (EEXIST otherwise).
bool write_state(const WalkedPath& walk, const std::string& bytes, int* error, bool replace)
{
    if (walk_failed(walk, error)) {
        return false;
    }
    const int folder = walk.folder();
    const char* name = walk.name().c_str();
    struct stat st;
    const bool exists = fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) {
        return fail(error, errno);
    }
    if (exists && !replace) {
        return fail(error, EEXIST);
    }
    // The walk saw no link to follow here; one there now was put there since, by whoever may
    // write this folder.
    if (exists && S_ISLNK(st.st_mode)) {
        return fail(error, kUntrustedLink);
    }
    if (exists && !S_ISREG(st.st_mode)) {
        return fail(error, S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile);
    }
    // A file the player may not write is left as it was, although its folder would let a new file
    // be renamed over it.
    if (exists && faccessat(folder, name, W_OK, AT_EACCESS) != 0) {
        return fail(error, errno);
    }
    // Read and write bits only: a setuid, setgid or sticky bit is never passed on.
    const mode_t mode = exists ? (st.st_mode & 0666) : default_mode();

    std::string temp;
    const int fd = make_temporary(walk, temp);
    if (fd < 0) {
        const int why = errno;
        // The usual shape of a shared score file: a writable file in a folder of the system's.
        if (exists && (why == EACCES || why == EPERM)) {
            return rewrite_in_place(walk, bytes, error);
        }
        return fail(error, why);
    }
    bool ok = write_all(fd, bytes, error);
    if (ok && (fchmod(fd, mode) != 0 || fsync(fd) != 0)) {
        ok = fail(error, errno);
    }
    // The rename happens while the lock is held, so a clean-up never sees the file unlocked
    // under its temporary name.
    if (ok && (replace ? renameat(folder, temp.c_str(), folder, name)
                       : rename_without_replacing(folder, temp, walk.name())) != 0) {
        ok = fail(error, errno);
    }
    if (!ok) {
        unlinkat(folder, temp.c_str(), 0);
    }
    // The bytes were synced before the rename, so closing can lose nothing any more.
    close(fd);
    if (!ok) {
        return false;
    }
    // Sync the folder too, so the rename itself survives a power cut.
    sync_folder(walk);
    return true;
}

// Opens a state file to read it: never through a link, never waiting on a FIFO.
int open_to_read(const WalkedPath& walk)
{
    return openat(walk.folder(), walk.name().c_str(),
                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

ReadState read_state_file(const std::string& path, std::size_t limit, std::string& bytes,
                          int* error)
{
    bytes.clear();
    const WalkedPath walk(path);
    if (walk.error() != 0) {
        fail(error, walk.error());
        return walk.error() == ENOENT ? ReadState::missing : ReadState::unreadable;
    }
    LockDeadline deadline = lock_deadline();
    int fd = -1;
    int problem = 0;
    for (;;) {
        // Without O_NONBLOCK, opening a FIFO would wait for a writer that never comes.
        fd = open_to_read(walk);
        if (fd < 0) {
            // A link here was put there since the walk, which saw none: it is not followed.
            const int why = errno == ELOOP ? kUntrustedLink : errno;
            fail(error, why);
            return why == ENOENT ? ReadState::missing : ReadState::unreadable;
        }
        struct stat st;
        if (fstat(fd, &st) != 0) {
            problem = errno;
        } else if (S_ISDIR(st.st_mode)) {
            problem = EISDIR;
        } else if (!S_ISREG(st.st_mode)) {
            problem = kNotRegularFile;
        }
        // Shared with other readers; a store rewriting this file in place holds it alone.
        if (problem != 0 || this_thread_stores()) {
            break;
        }
        const auto take = [fd] {
            if (flock(fd, LOCK_SH | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) {
                return LockTry::taken;
            }
            return LockTry::busy;
        };
        const auto let_go = [fd] { flock(fd, LOCK_UN); };
        if (!wait_for_locks(take, let_go, deadline)) {
            problem = kLockHeld;
            break;
        }
        // A store that renamed a new file over this one while the lock was awaited: read the new.
        if (still_named(fd, walk.folder(), walk.name()) ||
            std::chrono::steady_clock::now() >= deadline) {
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

bool write_file_safely(const std::string& path, const std::string& bytes, int* error)
{
    return write_state(WalkedPath(path), bytes, error, true);
}

bool write_locked(const StateLock& lock, const std::string& path, const std::string& bytes,
                  int* error)
{
    const bool replace = !lock.covers_nothing();
    if (path == lock.path()) {
        return write_state(lock.walk(), bytes, error, replace);
    }
    return write_state(WalkedPath(path), bytes, error, replace);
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
    const WalkedPath walk(path);
    if (walk_failed(walk, error)) {
        return false;
    }
    struct stat st;
    if (fstatat(walk.folder(), walk.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return fail(error, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return fail(error, kNotRegularFile);
    }
    const std::string shown = walk.path();
    for (int n = 1; n <= kAsideNames; ++n) {
        const std::string tail = suffix + (n > 1 ? "." + std::to_string(n) : "");
        if (rename_without_replacing(walk.folder(), walk.name(), walk.name() + tail) == 0) {
            moved_to = shown + tail;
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
    const WalkedPath walk(path);
    if (walk.error() != 0) {
        return;
    }
    const std::string prefix = temp_prefix(walk.name());
    const int listed = walk.open_folder();
    DIR* d = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!d) {
        if (listed >= 0) {
            close(listed);
        }
        return;
    }
    while (const dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + kTempRandom ||
            name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const int fd =
            openat(walk.folder(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat st;
        // A writer holds its lock from creating the file until it is renamed; a file that can be
        // locked now has no writer left. Removing it while locked keeps a writer that has just
        // created it from going on with a file that is no longer there: it notices, and makes
        // another.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            still_named(fd, walk.folder(), name)) {
            unlinkat(walk.folder(), name.c_str(), 0);
        }
        close(fd);
    }
    closedir(d);
}
