// highscore/system_table.cpp: the store's proof, its lock, and the merge that changes the table's
// two files over in one step.
#include "highscore/system_table.h"

#include "highscore/table_replays.h"
#include "highscore/table_update.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <tuple>
#include <utility>

namespace
{

// The longest name kept: what decode_name reads back of a stored name.
constexpr std::size_t kLongestName = 10;

// A descriptor that is closed with its scope.
class Fd
{
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(int fd)
    {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = fd;
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

StoreOutcome refuse(StoreStatus status, const std::string& line)
{
    return {status, line, 0};
}

// A name in the folder is opened where it is: a link there is never followed (ELOOP), and a FIFO
// put in a file's place never holds the store up.
int open_in(int folder, const char* name, int flags)
{
    return openat(folder, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// Why a file of the folder is not as the install made it; empty when it is. fd is the file as
// opened, or -1 with open_error, and seen is what its name is without following it. The table's
// files are regular files of one name: a second name could stand anywhere on the disk.
std::string not_as_installed(int fd, int open_error, const struct stat* seen,
                             const std::string& shown, bool folder)
{
    struct stat st;
    if (fd < 0 && seen) {
        st = *seen;
    } else if (fd < 0) {
        return shown + ": " + error_text(open_error);
    } else if (fstat(fd, &st) != 0) {
        return shown + ": " + error_text(errno);
    }
    if (S_ISLNK(st.st_mode)) {
        return shown + " is a symbolic link";
    }
    if (folder) {
        if (!S_ISDIR(st.st_mode)) {
            return shown + " is not a folder";
        }
        // Anyone could plant files there.
        if ((st.st_mode & S_IWOTH) != 0) {
            return shown + " may be written by every user";
        }
        return fd < 0 ? shown + ": " + error_text(open_error) : std::string();
    }
    if (S_ISDIR(st.st_mode)) {
        return shown + " is a folder";
    }
    if (!S_ISREG(st.st_mode)) {
        return shown + " is not a regular file";
    }
    if (st.st_nlink != 1) {
        return shown + " has more than one name";
    }
    return fd < 0 ? shown + ": " + error_text(open_error) : std::string();
}

// not_as_installed for a name in an open folder, looked at without following it when it could
// not be opened.
std::string not_as_installed_in(int folder, const char* name, int fd, int open_error,
                                const std::string& shown, bool is_folder)
{
    struct stat seen;
    const bool looked = fd < 0 && fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) == 0;
    return not_as_installed(fd, open_error, looked ? &seen : nullptr, shown, is_folder);
}

// Set by a signal that asks the store to give up its wait: the game that ran it is to end (its
// window closed, the session ending).
volatile std::sig_atomic_t end_asked = 0;

void ask_to_end(int)
{
    end_asked = 1;
}

bool asked_to_end()
{
    return end_asked != 0;
}

// Waits for flock(fd, LOCK_EX) as every wait for a state file's lock does, until deadline or, once
// the store is asked to end, kLockGraceMs more at most; false when it did not come.
bool wait_for_lock(int fd, LockDeadline deadline)
{
    const auto take = [fd] {
        // A file system that keeps no locks: there is nothing to wait for.
        return flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)
                   ? LockTry::taken
                   : LockTry::busy;
    };
    // A lock that is not taken holds nothing to give back.
    const auto let_go = [] {};
    return wait_for_locks(take, let_go, deadline);
}

// Reads fd to its end, but no more than limit bytes: true when it ended within them. error is 0
// for an input that went on past limit.
bool read_bounded(int fd, std::size_t limit, std::string& bytes, int& error)
{
    bytes.clear();
    error = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = errno;
            return false;
        }
        if (n == 0) {
            return true;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > limit) {
            return false;
        }
    }
}

// Puts bytes in the place of what the open file held, and syncs it. Used only on a file that no
// one reads as the table or a row's replay while it is written.
bool rewrite(int fd, const std::string& bytes, int& error)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || fsync(fd) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool is_spare(const std::string& file)
{
    return file.rfind(kSpareReplayMark, 0) == 0;
}

std::vector<std::string> list_folder(int folder)
{
    std::vector<std::string> names;
    const int copy = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0) {
            close(copy);
        }
        return names;
    }
    rewinddir(dir);
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// The spare name of a replay file whose row has gone: its inode number keeps it unique.
std::string spare_name(int fd)
{
    struct stat st;
    return std::string(kSpareReplayMark) +
           std::to_string(fstat(fd, &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0);
}

// The file name of each row's replay, whether it is there or not.
std::vector<std::string> row_files(const TableLines& table)
{
    std::vector<std::string> files = table_replay_paths(table);
    for (std::string& file : files) {
        file.erase(0, file.rfind('/') + 1);
    }
    return files;
}

// Makes the replay files that belong to no row of table spares again, emptied. A store killed
// between writing a replay and changing the table over leaves one; a row pushed out leaves one.
// Only the store names files in the folder, so every other name is a row's or a spare.
void free_rowless_replays(int replays, const TableLines& table, const GroupPrivilege& privilege)
{
    const std::vector<std::string> kept = row_files(table);
    for (const std::string& name : list_folder(replays)) {
        if (is_spare(name) || std::find(kept.begin(), kept.end(), name) != kept.end()) {
            continue;
        }
        Fd fd;
        {
            const GroupPrivilege::Raised raised(privilege);
            fd = open_in(replays, name.c_str(), O_RDWR);
            if (fd.get() < 0 || !not_as_installed(fd.get(), 0, nullptr, name, false).empty() ||
                renameat2(replays, name.c_str(), replays, spare_name(fd.get()).c_str(),
                          RENAME_NOREPLACE) != 0) {
                continue;
            }
        }
        // Emptied once it is a spare: a kill in between leaves a spare with a game in it, which
        // the next replay written into it replaces.
        if (ftruncate(fd.get(), 0) == 0) {
            fsync(fd.get());
        }
    }
    fsync(replays);
}

// Writes replay into a spare file of the replays folder and gives it name. Refused, with why,
// when there is no spare or the write fails; the table is not touched either way.
StoreOutcome keep_replay(int replays, const std::string& name, const std::string& replay,
                         const GroupPrivilege& privilege, const std::string& in_folder)
{
    Fd fd;
    std::string spare;
    for (const std::string& file : list_folder(replays)) {
        if (!is_spare(file)) {
            continue;
        }
        const GroupPrivilege::Raised raised(privilege);
        fd = open_in(replays, file.c_str(), O_RDWR);
        if (fd.get() >= 0 && not_as_installed(fd.get(), 0, nullptr, file, false).empty()) {
            spare = file;
            break;
        }
    }
    const std::string shown = in_folder + kSystemReplayFolder;
    if (spare.empty()) {
        return refuse(StoreStatus::table, "no spare file for the replay is left in " + shown);
    }
    int error = 0;
    if (!rewrite(fd.get(), replay, error)) {
        return refuse(StoreStatus::failed,
                      "cannot write the replay into " + shown + ": " + error_text(error));
    }
    {
        const GroupPrivilege::Raised raised(privilege);
        if (renameat2(replays, spare.c_str(), replays, name.c_str(), RENAME_NOREPLACE) != 0) {
            error = errno;
        }
    }
    if (error != 0) {
        return refuse(StoreStatus::failed,
                      "cannot name the replay " + shown + "/" + name + ": " + error_text(error));
    }
    fsync(replays);
    return {};
}

// True when rows a and b of table hold the same result: name, score and lines.
bool same_result(const TableLines& table, std::size_t a, std::size_t b)
{
    return decode_name(table[3 * a]) == decode_name(table[3 * b]) &&
           decode_number(table[3 * a + 1]) == decode_number(table[3 * b + 1]) &&
           decode_number(table[3 * a + 2]) == decode_number(table[3 * b + 2]);
}

bool valid_name(const std::string& name)
{
    return !name.empty() && name.size() <= kLongestName &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The row a result takes: above the first whose score it reaches, as updated_table places it.
std::size_t new_row(const TableLines& entries, int score)
{
    for (std::size_t k = 0; k < kRanks; ++k) {
        if (3 * k + 1 >= entries.size() || score >= decode_number(entries[3 * k + 1])) {
            return k;
        }
    }
    return kRanks;
}

} // namespace

bool prove_by_rules(const std::string& replay, ProvedResult& proved, std::string& why)
{
    const Proof proof = prove_replay(replay);
    if (!proof.ok) {
        why = proof.difference;
        return false;
    }
    proved = {proof.played.score, proof.played.lines, proof.played.name};
    return true;
}

StoreOutcome store_replay(const std::string& folder, const std::string& replay, ReplayProof prove,
                          const GroupPrivilege& privilege, LockDeadline deadline)
{
    // The proof runs on the player's input, so it runs without the privilege, and before the
    // table's folder is even opened.
    ProvedResult proved;
    std::string why;
    if (!prove(replay, proved, why)) {
        return refuse(StoreStatus::not_proved, "the replay does not prove its result: " + why);
    }
    if (proved.name.empty()) {
        proved.name = "name"; // as the name entry stores a result with no name typed
    }
    if (!valid_name(proved.name)) {
        return refuse(StoreStatus::not_proved,
                      "the replay's name is not 1 to 10 letters a to z, as the name entry types");
    }

    const std::string shown_folder = folder;
    Fd dir;
    Fd lock;
    int dir_error = 0;
    int lock_error = 0;
    {
        const GroupPrivilege::Raised raised(privilege);
        dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        dir_error = errno;
        if (dir.get() >= 0) {
            lock = open_in(dir.get(), kSystemTableLock, O_RDWR);
            lock_error = errno;
        }
    }
    struct stat seen;
    const bool looked = dir.get() < 0 && lstat(folder.c_str(), &seen) == 0;
    if (const std::string wrong =
            not_as_installed(dir.get(), dir_error, looked ? &seen : nullptr, shown_folder, true);
        !wrong.empty()) {
        return refuse(StoreStatus::table, wrong);
    }
    const std::string in_folder = shown_folder + "/";
    if (const std::string wrong =
            not_as_installed_in(dir.get(), kSystemTableLock, lock.get(), lock_error,
                                in_folder + kSystemTableLock, false);
        !wrong.empty()) {
        return refuse(StoreStatus::table, wrong);
    }
    if (!wait_for_lock(lock.get(), deadline)) {
        return refuse(StoreStatus::busy, "another store held the table for longer than " +
                                             std::to_string(kLockWaitMs / 1000) + " s");
    }

    // Opened under the lock: a store that went before may have changed the table's files over.
    Fd table;
    Fd spare;
    Fd replays;
    int errors[3] = {};
    {
        const GroupPrivilege::Raised raised(privilege);
        table = open_in(dir.get(), kHighscoreFile, O_RDONLY);
        errors[0] = errno;
        spare = open_in(dir.get(), kSystemTableSpare, O_RDWR);
        errors[1] = errno;
        replays = open_in(dir.get(), kSystemReplayFolder, O_RDONLY | O_DIRECTORY);
        errors[2] = errno;
    }
    for (const auto& [fd, error, name, is_folder] :
         {std::make_tuple(table.get(), errors[0], kHighscoreFile, false),
          std::make_tuple(spare.get(), errors[1], kSystemTableSpare, false),
          std::make_tuple(replays.get(), errors[2], kSystemReplayFolder, true)}) {
        if (const std::string wrong =
                not_as_installed_in(dir.get(), name, fd, error, in_folder + name, is_folder);
            !wrong.empty()) {
            return refuse(StoreStatus::table, wrong);
        }
    }

    std::string bytes;
    int error = 0;
    if (!read_bounded(table.get(), kMaxTableBytes, bytes, error)) {
        if (error != 0) {
            return refuse(StoreStatus::failed,
                          "cannot read " + in_folder + kHighscoreFile + ": " + error_text(error));
        }
        return refuse(StoreStatus::table, in_folder + kHighscoreFile + " fails its check");
    }
    const TableLines whole = split_table(bytes);
    if (!table_is_valid(whole)) {
        return refuse(StoreStatus::table, in_folder + kHighscoreFile + " fails its check");
    }
    if (!enters_table(whole, proved.score)) {
        return refuse(StoreStatus::not_entered, "the result, " + std::to_string(proved.score) +
                                                    " points, is below every row");
    }
    const TableLines entries = split_table(bytes, kCheckLine);
    const std::size_t row = new_row(entries, proved.score);
    const std::string merged_bytes =
        updated_table(entries, proved.name, proved.score, proved.lines);
    const TableLines merged = split_table(merged_bytes);

    // The replay first, into a spare named after its row: killed from here to the change-over,
    // the store leaves a replay without a row, which the next store makes a spare again.
    free_rowless_replays(replays.get(), whole, privilege);
    const std::vector<std::string> names = list_folder(replays.get());
    // Rows of one result cannot be told apart, and neither can their replays: the new row's is
    // the first of that result's names that no file has. When every one has a file (the row
    // pushed out was of the same result), the rows keep the replays they have.
    const std::vector<std::string> rows = row_files(merged);
    std::string replay_name;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (same_result(merged, r, row) &&
            std::find(names.begin(), names.end(), rows[r]) == names.end()) {
            replay_name = rows[r];
            break;
        }
    }
    if (!replay_name.empty()) {
        if (const StoreOutcome kept =
                keep_replay(replays.get(), replay_name, replay, privilege, in_folder);
            kept.status != StoreStatus::stored) {
            return kept;
        }
    }

    // A reader that opened this file while it was still the table reads it under a shared lock;
    // it is written only once that read is done.
    if (!wait_for_lock(spare.get(), deadline)) {
        return refuse(StoreStatus::busy, "a reader held " + in_folder + kSystemTableSpare +
                                             " for longer than " +
                                             std::to_string(kLockWaitMs / 1000) + " s");
    }
    if (!rewrite(spare.get(), merged_bytes, error)) {
        return refuse(StoreStatus::failed,
                      "cannot write " + in_folder + kSystemTableSpare + ": " + error_text(error));
    }
    // The one step that stores the result: every reader finds either table whole.
    {
        const GroupPrivilege::Raised raised(privilege);
        if (renameat2(dir.get(), kSystemTableSpare, dir.get(), kHighscoreFile, RENAME_EXCHANGE) !=
            0) {
            error = errno;
        }
    }
    if (error != 0) {
        return refuse(StoreStatus::failed, "cannot change " + in_folder + kHighscoreFile +
                                               " over: " + error_text(error));
    }
    fsync(dir.get());
    free_rowless_replays(replays.get(), merged, privilege);

    StoreOutcome stored;
    stored.rank = static_cast<int>(row) + 1;
    stored.line = "stored in row " + std::to_string(stored.rank) + ": " + proved.name + ", " +
                  std::to_string(proved.score) + " points, " + std::to_string(proved.lines) +
                  " lines";
    return stored;
}

sigset_t store_end_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : kStoreEndSignals) {
        sigaddset(&set, sig);
    }
    return set;
}

int run_store(int argc, char** argv, int input, const std::string& folder, ReplayProof prove)
{
    GroupPrivilege privilege;
    const bool dropped = privilege.drop();
    const auto report = [](const StoreOutcome& outcome) {
        std::fprintf(outcome.status == StoreStatus::stored ? stdout : stderr, "brondel-store: %s\n",
                     outcome.line.c_str());
        return static_cast<int>(outcome.status);
    };
    if (!dropped) {
        return report(
            refuse(StoreStatus::failed, "cannot set the games group aside: " + error_text(errno)));
    }
    (void)argv;
    if (argc > 1) {
        return report(refuse(StoreStatus::argument,
                             "takes no argument: it reads one replay on standard input"));
    }
    // A size limit must fail a write, with the table as it was, rather than end the store.
    std::signal(SIGXFSZ, SIG_IGN);
    // The game holds these back until now (hand_to_store): a store asked to end still says what
    // became of the result. Its reads and writes go on where the signal found them.
    end_asked = 0;
    set_lock_wait_end_check(asked_to_end);
    struct sigaction asked = {};
    asked.sa_handler = ask_to_end;
    asked.sa_flags = SA_RESTART;
    sigemptyset(&asked.sa_mask);
    for (const int sig : kStoreEndSignals) {
        sigaction(sig, &asked, nullptr);
    }
    const sigset_t asking = store_end_signal_set();
    sigprocmask(SIG_UNBLOCK, &asking, nullptr);
    std::string replay;
    int error = 0;
    if (!read_bounded(input, kLongestStoreInput, replay, error)) {
        return report(refuse(StoreStatus::input,
                             error != 0 ? "cannot read standard input: " + error_text(error)
                                        : "the input is longer than any replay (" +
                                              std::to_string(kLongestStoreInput) + " bytes)"));
    }
    return report(store_replay(folder, replay, prove, privilege, lock_deadline()));
}
