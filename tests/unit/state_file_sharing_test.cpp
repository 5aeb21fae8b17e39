// tests/unit/state_file_sharing_test.cpp: state files in folders other users share, and other
// copies of the game reading and storing at the same time. Run as root, the game's side runs as
// the user nobody; run as an ordinary user, as that user, and the cases that need a file of
// another user are skipped with a line that says so.
#include "highscore/highscore_file.h"
#include "highscore/table_update.h"
#include "settings/settings_file.h"
#include "store/safe_file.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr const char* kFolder = "sharing";
constexpr uid_t kNobody = 65534;
constexpr uid_t kOtherUser = 4242; // owns nothing on the machine; only root can give it a link

bool as_root()
{
    return geteuid() == 0;
}

uid_t player()
{
    return as_root() ? kNobody : geteuid();
}

void fresh_folder(mode_t mode)
{
    ASSERT_EQ(
        system(
            (std::string("chmod -R u+rwx ") + kFolder + " 2>/dev/null; rm -rf " + kFolder).c_str()),
        0);
    ASSERT_EQ(mkdir(kFolder, 0700), 0);
    ASSERT_EQ(chmod(kFolder, mode), 0);
}

// Runs body in a child in the folder as the player, with an alarm so that a hang fails instead of
// stopping the tests. Returns the exit status, or 128 + the signal.
int as_player(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(30);
        if (chdir(kFolder) != 0) {
            _exit(100);
        }
        if (as_root() && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(101);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const std::string kOld = encode_table(kShippedTable);

} // namespace

TEST(StateFileSharing, LinksAreFollowedOnlyWhereNoOtherUserCouldHavePlantedThem)
{
    enum Owner { the_player, another_user, the_folders_owner };
    const struct {
        const char* what;
        mode_t folder;
        Owner link_owner;
        bool dangling;
        bool followed;
    } cases[] = {
        {"folder of its own, the player's link", 0777, the_player, false, true},
        {"folder of its own, another user's link", 0777, another_user, false, true},
        {"folder of its own, dangling link", 0777, the_player, true, true},
        {"sticky shared folder, the player's link", 01777, the_player, false, true},
        {"sticky shared folder, the folder owner's link", 01777, the_folders_owner, false, true},
        {"sticky shared folder, another user's link", 01777, another_user, false, false},
        {"sticky shared folder, another user's dangling link", 01777, another_user, true, false},
    };
    const std::string link = std::string(kFolder) + "/cm.dat";
    const std::string target = std::string(kFolder) + "/real/cm.dat";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // As an ordinary user the folder is the player's own, so only the player owns links.
        if (!as_root() && c.link_owner != the_player) {
            std::printf("skipped (only root can make a link of another user): %s\n", c.what);
            continue;
        }
        fresh_folder(c.folder);
        ASSERT_EQ(mkdir((std::string(kFolder) + "/real").c_str(), 0777), 0);
        chmod((std::string(kFolder) + "/real").c_str(), 0777);
        if (!c.dangling) {
            put_file(target, encode_setting(3), 0666);
        }
        ASSERT_EQ(symlink("real/cm.dat", link.c_str()), 0);
        const uid_t owner = c.link_owner == the_player     ? player()
                            : c.link_owner == another_user ? kOtherUser
                                                           : geteuid();
        if (as_root()) {
            ASSERT_EQ(lchown(link.c_str(), owner, owner), 0);
        }
        const std::string before = file_bytes(target);

        const int status = as_player([&] {
            std::string bytes;
            int read_error = 0;
            const ReadState read = read_state_file("cm.dat", 200, bytes, &read_error);
            int write_error = 0;
            const bool written = write_setting("cm.dat", 2, &write_error);
            if (c.followed) {
                const ReadState expected = c.dangling ? ReadState::missing : ReadState::read;
                return read == expected && written ? 0 : 1;
            }
            return read == ReadState::unreadable && read_error == kUntrustedLink && !written &&
                           write_error == kUntrustedLink
                       ? 0
                       : 1;
        });
        EXPECT_EQ(status, 0) << "1: read or write went the wrong way";
        struct stat st;
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link itself was replaced";
        EXPECT_EQ(st.st_uid, as_root() ? owner : geteuid());
        if (c.followed) {
            EXPECT_EQ(file_bytes(target), encode_setting(2));
        } else {
            EXPECT_EQ(file_bytes(target), before) << "written through a planted link";
            EXPECT_EQ(access(target.c_str(), F_OK) == 0, !c.dangling);
        }
    }
    fresh_folder(0700);
    rmdir(kFolder);
}

TEST(StateFileSharing, AReaderNeverSeesATableRewrittenInPlaceHalfDone)
{
    // A shared table: the file may be written, the folder takes no new file, so every store
    // rewrites the file in place while the reader reads it as fast as it can.
    fresh_folder(0777);
    put_file(std::string(kFolder) + "/highscore.dat", kOld, 0666);
    if (as_root()) {
        ASSERT_EQ(chown(kFolder, kNobody, kNobody), 0);
    }
    chmod(kFolder, 0555);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        _exit(as_player([] {
            int failed = 0;
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
            for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
                failed += store_highscore("w", 100000 + i, i) ? 0 : 1;
            }
            return failed > 0 ? 1 : 0;
        }));
    }
    const int reader = as_player([] {
        int reads = 0;
        int torn = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        for (; std::chrono::steady_clock::now() < end; ++reads) {
            ReadState state = ReadState::read;
            const TableLines table = read_table(kHighscoreFile, kTableLines, &state);
            torn += state == ReadState::read && table.size() == kTableLines && table_is_valid(table)
                        ? 0
                        : 1;
        }
        std::printf("%d reads while the table was rewritten in place: %d invalid\n", reads, torn);
        std::fflush(stdout); // the child ends with _exit
        return torn > 0 ? 1 : 0;
    });
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a store failed";
    EXPECT_EQ(reader, 0) << "a read saw half a table";
    chmod(kFolder, 0700);
    fresh_folder(0700);
    rmdir(kFolder);
}

TEST(StateFileSharing, TwoCopiesInAFolderThatCannotBeReadLoseNoResult)
{
    // The folder may be written and entered, not listed: it cannot be opened to lock, and the
    // file's own lock must keep the two copies apart.
    constexpr int kEach = 60;
    fresh_folder(0777);
    put_file(std::string(kFolder) + "/highscore.dat", kOld, 0666);
    if (as_root()) {
        ASSERT_EQ(chown(kFolder, kNobody, kNobody), 0);
    }
    chmod(kFolder, 0300);
    pid_t copies[2];
    for (int copy = 0; copy < 2; ++copy) {
        copies[copy] = fork();
        ASSERT_GE(copies[copy], 0);
        if (copies[copy] == 0) {
            _exit(as_player([copy] {
                bool all = true;
                for (int i = 0; i < kEach; ++i) {
                    all = store_highscore(copy ? "b" : "a", 10000 + 2 * i + copy, i) && all;
                }
                return all ? 0 : 1;
            }));
        }
    }
    for (const pid_t pid : copies) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    chmod(kFolder, 0700);
    const TableLines table = read_table((std::string(kFolder) + "/highscore.dat").c_str());
    ASSERT_TRUE(table_is_valid(table));
    int lost = 0;
    for (int rank = 0; rank < kRanks; ++rank) {
        lost += decode_number(table[3 * rank + 1]) == 10000 + 2 * kEach - 1 - rank ? 0 : 1;
    }
    EXPECT_EQ(lost, 0) << "ranks that do not hold the result they should";
    fresh_folder(0700);
    rmdir(kFolder);
}

namespace
{

// Every wait for a lock from here on gives up within kLockGraceMs, as when the game is closing.
bool closing()
{
    return true;
}

// The waits of the calling thread on the kernel, voluntary or not, so far.
long thread_wakes()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
}

// A fresh folder of the player's holding a table.
void table_folder(const std::string& bytes, mode_t folder, mode_t file)
{
    fresh_folder(0700);
    const std::string path = std::string(kFolder) + "/highscore.dat";
    put_file(path, bytes, file);
    if (as_root()) {
        ASSERT_EQ(chown(kFolder, kNobody, kNobody), 0);
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    chmod(kFolder, folder);
}

} // namespace

TEST(StateFileSharing, TheTablesLockKeepsOtherCopiesOutAndLetsReadersIn)
{
    // Each case runs in a child as the player, in a fresh folder holding a table; another copy of
    // the game holds the table's lock (a store's, or a reader's) while the game does one thing.
    const std::string valid = kOld;
    const std::string damaged = "damaged";
    struct Case {
        const char* what;
        mode_t folder;
        mode_t file;
        std::string bytes;
        int (*body)();
    };
    const Case cases[] = {
        // A damaged table moved away while another copy stores into it would take that result
        // along: the set-aside waits for the lock, and gives up leaving the table where it is.
        {"a set-aside waits for a store's lock", 0700, 0644, damaged,
         [] {
             const StateLock other(kHighscoreFile);
             set_lock_wait_end_check(closing);
             std::string moved_to;
             int error = 0;
             const bool moved = set_aside_damaged_table(moved_to, &error);
             return !moved && error == kLockHeld && moved_to.empty() &&
                            file_bytes(kHighscoreFile) == "damaged"
                        ? 0
                        : 1;
         }},
        // A store's wait sleeps longer and longer: a 10 s wait must not wake a thousand times a
        // second. The grace of a closing game is waited out, about 0.8 s of it.
        {"a store's wait backs off", 0700, 0644, valid,
         [] {
             const StateLock other(kHighscoreFile);
             set_lock_wait_end_check(closing);
             const long before = thread_wakes();
             int error = 0;
             const bool stored = store_highscore("w", 1, 1, &error);
             const long wakes = thread_wakes() - before;
             std::printf("%ld wakes in a wait of %d ms\n", wakes, kLockGraceMs);
             std::fflush(stdout);
             return !stored && error == kLockHeld && wakes < kLockGraceMs / 10 ? 0 : 1;
         }},
        // Readers share the lock: one copy showing the table does not keep another from it.
        {"a reader shares a reader's lock", 0700, 0644, valid,
         [] {
             const int other = open(kHighscoreFile, O_RDONLY);
             if (other < 0 || flock(other, LOCK_SH) != 0) {
                 return 2;
             }
             set_lock_wait_end_check(closing);
             const auto start = std::chrono::steady_clock::now();
             ReadState state = ReadState::missing;
             const TableLines table = read_table(kHighscoreFile, kTableLines, &state);
             const auto waited = std::chrono::steady_clock::now() - start;
             return state == ReadState::read && table_is_valid(table) &&
                            waited < std::chrono::milliseconds(kLockGraceMs / 2)
                        ? 0
                        : 1;
         }},
        // A table the player may write but not read, in a folder that cannot be listed: neither
        // can be opened to read, so the lock must be taken on the file opened to write, or two
        // copies store unlocked.
        {"a write-only table is locked", 0300, 0200, valid,
         [] {
             const StateLock other(kHighscoreFile);
             if (!other.held()) {
                 return 2;
             }
             set_lock_wait_end_check(closing);
             const StateLock second(kHighscoreFile);
             return second.held() ? 1 : 0;
         }},
    };
    for (const Case& c : cases) {
        table_folder(c.bytes, c.folder, c.file);
        EXPECT_EQ(as_player(c.body), 0) << c.what;
        chmod(kFolder, 0700);
    }
    fresh_folder(0700);
    rmdir(kFolder);
}

TEST(StateFileSharing, BytesAfterTheCheckLineAreSetAsideWithTheTable)
{
    // A valid table with more after its check line than any table holds: the next store would
    // drop those bytes, so the whole file is kept aside, as for a table that fails its check.
    const std::string longer = kOld + std::string(kMaxTableBytes, 'x');
    table_folder(longer, 0700, 0644);
    EXPECT_EQ(as_player([] {
                  std::string moved_to;
                  return set_aside_damaged_table(moved_to) && moved_to == "highscore.dat.damaged"
                             ? 0
                             : 1;
              }),
              0);
    EXPECT_EQ(file_bytes(std::string(kFolder) + "/highscore.dat.damaged"), longer);
    EXPECT_EQ(file_bytes(std::string(kFolder) + "/highscore.dat"), kOld);
    fresh_folder(0700);
    rmdir(kFolder);
}
