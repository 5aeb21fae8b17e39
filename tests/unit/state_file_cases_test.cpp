// tests/unit/state_file_cases_test.cpp: storing a result and reading the table in the file
// situations a player's folder can hold, and two copies of the game storing at once.
#include "highscore/highscore_file.h"
#include "highscore/table_update.h"
#include "play/play.h"
#include "settings/settings_file.h"
#include "store/safe_file.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <dirent.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr const char* kFolder = "situation";
constexpr uid_t kPlayer = 65534; // root may write anything; under root the stores run as nobody

mode_t type_of(const std::string& name)
{
    struct stat st;
    return lstat(name.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Regular files a store left under the folder's temporary names (planted links do not count).
int leftovers(const std::string& dir)
{
    int found = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            found += name.find(".brondel-tmp.") != std::string::npos &&
                             type_of(dir + "/" + name) == S_IFREG
                         ? 1
                         : 0;
        }
        closedir(d);
    }
    return found;
}

void fresh_folder()
{
    ASSERT_EQ(
        system(
            (std::string("chmod -R u+rwx ") + kFolder + " 2>/dev/null; rm -rf " + kFolder).c_str()),
        0);
    ASSERT_EQ(mkdir(kFolder, 0777), 0);
    chmod(kFolder, 0777);
}

// Runs body in a child process in the folder, as a player (nobody when the tests run as root), with
// an alarm so that a hang fails instead of stopping the tests. Returns the exit status, or 128 +
// the signal.
int in_folder(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        if (chdir(kFolder) != 0) {
            _exit(100);
        }
        // An ordinary user running the tests is a player already.
        if (geteuid() == 0 && (setgid(kPlayer) != 0 || setuid(kPlayer) != 0)) {
            _exit(101);
        }
        // As the game does: a refused write fails, it does not end the process.
        signal(SIGXFSZ, SIG_IGN);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const std::string kOld = encode_table(kShippedTable);

// A writable highscore.dat in a folder that takes no new file: a shared table.
void shared_table()
{
    put_file("highscore.dat", kOld, 0666);
    chmod(".", 0555);
}

// highscore.dat as a link to real/scores.dat, which holds the old table in mode, or (mode < 0) is
// missing.
void linked_table(int mode)
{
    mkdir("real", 0777);
    chmod("real", 0777);
    if (mode >= 0) {
        put_file("real/scores.dat", kOld, static_cast<mode_t>(mode));
    }
    EXPECT_EQ(symlink("real/scores.dat", "highscore.dat"), 0);
}

} // namespace

TEST(StateFileCases, StoringAResult)
{
    const struct {
        const char* what;
        std::function<void()> make; // run in the folder, as the tests run
        rlim_t size_limit;          // 0 for none
        const char* table_at;       // the file that holds the table, relative to the folder
        bool stored;
    } cases[] = {
        {"plain file", [] { put_file("highscore.dat", kOld, 0666); }, 0, "highscore.dat", true},
        {"missing", [] {}, 0, "highscore.dat", true},
        {"unreadable", [] { put_file("highscore.dat", kOld, 0); }, 0, "highscore.dat", false},
        {"write-only", [] { put_file("highscore.dat", kOld, 0222); }, 0, "highscore.dat", false},
        {"FIFO", [] { mkfifo("highscore.dat", 0666); }, 0, nullptr, false},
        {"folder", [] { mkdir("highscore.dat", 0777); }, 0, nullptr, false},
        {"symbolic link", [] { linked_table(0666); }, 0, "real/scores.dat", true},
        {"dangling link", [] { linked_table(-1); }, 0, "real/scores.dat", true},
        {"link to a setuid, world-writable file", [] { linked_table(04777); }, 0, "real/scores.dat",
         true},
        {"read-only file", [] { put_file("highscore.dat", kOld, 0444); }, 0, "highscore.dat",
         false},
        {"read-only folder, writable file", shared_table, 0, "highscore.dat", true},
        {"file-size limit", [] { put_file("highscore.dat", kOld, 0666); }, 1000, "highscore.dat",
         false},
        {"file-size limit, read-only folder", shared_table, 1000, "highscore.dat", false},
        {"planted links with temporary names",
         [] {
             put_file("highscore.dat", kOld, 0666);
             put_file("victim", "keep");
             for (const char* x : {"aaaaaa", "AAAAAA", "000000", "XXXXXX"}) {
                 EXPECT_EQ(
                     symlink("victim", (std::string(".highscore.dat.brondel-tmp.") + x).c_str()),
                     0);
             }
         },
         0, "highscore.dat", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_folder();
        ASSERT_EQ(chdir(kFolder), 0);
        c.make();
        ASSERT_EQ(chdir(".."), 0);
        const std::string table = c.table_at ? std::string(kFolder) + "/" + c.table_at : "";
        const std::string before = c.table_at ? file_bytes(table) : "";
        const mode_t kind = type_of(std::string(kFolder) + "/highscore.dat");

        const int status = in_folder([&] {
            if (c.size_limit) {
                const rlimit limit = {c.size_limit, c.size_limit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            return store_highscore("neu", 99999, 9) ? 1 : 0;
        });
        chmod(kFolder, 0777);
        ASSERT_LT(status, 2) << "the store ended with status " << status;
        EXPECT_EQ(status == 1, c.stored);
        if (kind != 0) {
            EXPECT_EQ(type_of(std::string(kFolder) + "/highscore.dat"), kind) << "replaced";
        }
        EXPECT_EQ(leftovers(kFolder) + leftovers(std::string(kFolder) + "/real"), 0);
        if (c.table_at && c.stored) {
            const TableLines stored = split_table(file_bytes(table));
            EXPECT_TRUE(table_is_valid(stored));
            EXPECT_EQ(decode_name(stored[0]), "neu");
            struct stat st;
            ASSERT_EQ(stat(table.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & ~0666 & 07777, 0u) << "only read and write bits";
        } else if (c.table_at) {
            EXPECT_EQ(file_bytes(table), before) << "the old file changed";
        }
        if (access((std::string(kFolder) + "/victim").c_str(), F_OK) == 0) {
            EXPECT_EQ(file_bytes(std::string(kFolder) + "/victim"), "keep");
        }
    }
    fresh_folder();
    rmdir(kFolder);
}

TEST(StateFileCases, ReadingNeverWaitsAndStopsAtWhatATableHolds)
{
    const struct {
        const char* what;
        std::function<void()> make;
        ReadState state;
        int valid; // is_highscore_valid
    } cases[] = {
        {"FIFO", [] { mkfifo("highscore.dat", 0666); }, ReadState::unreadable, 1},
        {"folder", [] { mkdir("highscore.dat", 0777); }, ReadState::unreadable, 1},
        {"unreadable", [] { put_file("highscore.dat", kOld, 0); }, ReadState::unreadable, 1},
        {"dangling link", [] { EXPECT_EQ(symlink("gone/scores.dat", "highscore.dat"), 0); },
         ReadState::missing, 1},
        // 64 MiB without a line break: more than a table can hold, which is damage.
        {"huge",
         [] {
             std::ofstream out("highscore.dat", std::ios::binary);
             const std::string block(1 << 20, 'x');
             for (int i = 0; i < 64; ++i) {
                 out << block;
             }
         },
         ReadState::too_long, 0},
        // Whole lines past the 43rd are damage too, though the first 43 make a valid table.
        {"valid table, then more",
         [] { put_file("highscore.dat", kOld + std::string(8000, '\n')); }, ReadState::too_long, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_folder();
        ASSERT_EQ(chdir(kFolder), 0);
        c.make();
        if (std::string(c.what) != "huge") {
            mkfifo("cm.dat", 0666); // a settings file that would block its reader, every time
        }
        ASSERT_EQ(chdir(".."), 0);
        // A hang shows as the child's alarm; reading the whole huge file shows as a state other
        // than too_long, since the read must stop at what a table can hold.
        const int status = in_folder([&] {
            ReadState state = ReadState::read;
            read_table(kHighscoreFile, kTableLines, &state);
            const bool ok = state == c.state && play.is_highscore_valid() == c.valid &&
                            read_setting("cm.dat").value == 0;
            return ok ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << "1: wrong result; 142: it hung";
    }
    fresh_folder();
    rmdir(kFolder);
}

TEST(StateFileCases, TwoCopiesStoringAtOnceLoseNoResult)
{
    // Each copy stores 60 results, every one above the last; the 14 best of both must all be there.
    constexpr int kEach = 60;
    unlink(kHighscoreFile);
    put_file(kHighscoreFile, kOld);
    pid_t copies[2];
    for (int copy = 0; copy < 2; ++copy) {
        copies[copy] = fork();
        ASSERT_GE(copies[copy], 0);
        if (copies[copy] == 0) {
            bool all = true;
            for (int i = 0; i < kEach; ++i) {
                all = store_highscore(copy ? "b" : "a", 10000 + 2 * i + copy, i) && all;
            }
            _exit(all ? 0 : 1);
        }
    }
    for (const pid_t pid : copies) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const TableLines table = read_table(kHighscoreFile);
    ASSERT_TRUE(table_is_valid(table));
    for (int rank = 0; rank < kRanks; ++rank) {
        const int expected = 10000 + 2 * kEach - 1 - rank;
        EXPECT_EQ(decode_number(table[3 * rank + 1]), expected) << "rank " << rank + 1;
        EXPECT_EQ(decode_name(table[3 * rank]), expected % 2 ? "b" : "a");
    }
    unlink(kHighscoreFile);
}

TEST(StateFileCases, ASecondCopyStartingUpNeverTakesAStoresTemporaryFile)
{
    // One copy stores again and again while another cleans up as every start does: were a
    // temporary file in use ever removed, its rename would fail and the store with it.
    constexpr int kStores = 150;
    put_file(kHighscoreFile, kOld);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        int failed = 0;
        for (int i = 0; i < kStores; ++i) {
            failed += store_highscore("w", 100000 + i, i) ? 0 : 1;
        }
        _exit(failed > 0 ? 1 : 0);
    }
    int status = 0;
    int clean_ups = 0;
    while (waitpid(writer, &status, WNOHANG) == 0) {
        remove_stale_temporaries(kHighscoreFile);
        ++clean_ups;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a store failed while " << clean_ups << " clean-ups ran";
    EXPECT_EQ(decode_number(read_table(kHighscoreFile)[1]), 100000 + kStores - 1);
    unlink(kHighscoreFile);
}

TEST(StateFileCases, KilledWhileASecondCopyWaitsForTheLock)
{
    // Two copies store in a loop; one is killed at a random moment, then the other. Whatever
    // moment each kill finds (writing, renaming, or waiting for the other's lock), the table is
    // whole afterwards.
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> delay_us(0, 30000);
    constexpr int kRounds = 200;
    int torn = 0;
    int temporaries = 0;
    int stale_after_clean_up = 0;
    for (int round = 0; round < kRounds; ++round) {
        put_file(kHighscoreFile, kOld);
        pid_t copies[2];
        for (int copy = 0; copy < 2; ++copy) {
            copies[copy] = fork();
            ASSERT_GE(copies[copy], 0);
            if (copies[copy] == 0) {
                for (int i = 0;; ++i) {
                    store_highscore(copy ? "b" : "a", 100000 + i, i);
                }
            }
        }
        for (const pid_t pid : copies) {
            usleep(static_cast<useconds_t>(delay_us(rng)));
            kill(pid, SIGKILL);
        }
        for (const pid_t pid : copies) {
            waitpid(pid, nullptr, 0);
        }
        const std::string after = file_bytes(kHighscoreFile);
        const TableLines table = split_table(after);
        torn += table.size() == kTableLines && table_is_valid(table) ? 0 : 1;
        temporaries += leftovers(".");
        remove_stale_temporaries(kHighscoreFile);
        stale_after_clean_up += leftovers(".");
    }
    std::printf("%d rounds of two copies killed: %d tables lost or torn, %d temporary files left, "
                "%d after the clean-up\n",
                kRounds, torn, temporaries, stale_after_clean_up);
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(stale_after_clean_up, 0);
    unlink(kHighscoreFile);
}

namespace
{

// From now on this process's renameat2 with flags answers EINVAL, as NFS does: the kernel stops
// the call itself (seccomp), so the safe writer's own fallback is what runs. A plain rename (no
// flags), which some machines make through renameat2 too, still goes through.
bool refuse_rename_flags()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EINVAL & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

TEST(StateFileCases, WithoutRenameNoReplaceNoNameIsEverReplaced)
{
    fresh_folder();
    const int status = in_folder([] {
        if (!refuse_rename_flags()) {
            return 1;
        }
        put_file("probe", "");
        if (renameat2(AT_FDCWD, "probe", AT_FDCWD, "probe.2", RENAME_NOREPLACE) == 0 ||
            errno != EINVAL) {
            return 2; // the filter does not stand in for such a file system
        }
        // A table set aside where the first name is taken: the second link refuses that name as
        // renameat2 would, and the next is used; the table's own name goes.
        put_file("highscore.dat", "the table\n");
        put_file("highscore.dat.damaged", "set aside before\n");
        std::string moved_to;
        int error = 0;
        if (!move_aside("highscore.dat", ".damaged", moved_to, &error) ||
            moved_to != "highscore.dat.damaged.2" || type_of("highscore.dat") != 0 ||
            file_bytes("highscore.dat.damaged") != "set aside before\n" ||
            file_bytes("highscore.dat.damaged.2") != "the table\n") {
            return 3;
        }
        struct stat st;
        if (stat("highscore.dat.damaged.2", &st) != 0 || st.st_nlink != 1) {
            return 4; // the temporary second name stayed
        }
        // A file made where the lock holds nothing (a folder that may not be read): made once,
        // with no temporary left.
        if (mkdir("closed", 0700) != 0 || chdir("closed") != 0 || chmod(".", 0300) != 0) {
            return 5;
        }
        {
            const StateLock lock("cm.dat");
            if (!lock.covers_nothing() && geteuid() != 0) {
                return 6;
            }
            if (!write_locked(lock, "cm.dat", encode_setting(2), &error) ||
                write_locked(lock, "cm.dat", encode_setting(3), &error) || error != EEXIST) {
                return 7;
            }
        }
        chmod(".", 0700);
        return file_bytes("cm.dat") == encode_setting(2) && leftovers(".") == 0 ? 0 : 8;
    });
    EXPECT_EQ(status, 0) << "1: no filter; 2: renameat2 not refused; 3, 4: the set-aside; "
                            "7, 8: the file made where nothing is locked";
}
