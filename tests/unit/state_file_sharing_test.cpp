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
