// tests/unit/highscore_safety_test.cpp: no table is ever lost: stores killed at random moments, a
// full disk, a directory that cannot be written and a directory in the file's place.
#include "highscore/highscore_file.h"
#include "highscore/table_update.h"
#include "play/play.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>

namespace
{

// Temporary files a store left behind in dir; removes them.
int remove_leftovers(const std::string& dir)
{
    int found = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != kHighscoreFile && name.find(kHighscoreFile) != std::string::npos) {
                unlink((dir + "/" + name).c_str());
                ++found;
            }
        }
        closedir(d);
    }
    return found;
}

// Runs body in a child process and returns its exit status (-1 when it did not exit normally).
template <typename Body> int in_child(Body body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int kChainLength = 2000;

int chain_score(int i)
{
    return 100000 + i; // every store becomes rank 1, so every table differs from the last
}

} // namespace

TEST(HighscoreSafety, KilledStoresLeaveTheOldOrTheNewTable)
{
    // The tables a child storing in a loop goes through, from the shipped one on.
    // Keyed by hash, to keep thousands of 4.5 kB tables out of memory.
    std::unordered_map<std::size_t, int> chain;
    std::string bytes = encode_table(kShippedTable);
    chain.emplace(std::hash<std::string>()(bytes), 0);
    for (int i = 0; i < kChainLength; ++i) {
        bytes = updated_table(split_table(bytes), "kill", chain_score(i), i);
        chain.emplace(std::hash<std::string>()(bytes), i + 1);
    }

    std::mt19937 rng(11);
    // A store takes some milliseconds, most of them in fsync: kills land before, during and
    // between the first few.
    std::uniform_int_distribution<int> delay_us(0, 20000);
    const int kills = 250;
    int untouched = 0;
    int furthest = 0;
    int leftovers = 0;
    for (int round = 0; round < kills; ++round) {
        put_file(kHighscoreFile, encode_table(kShippedTable));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < kChainLength; ++i) {
                store_highscore("kill", chain_score(i), i);
            }
            _exit(0);
        }
        usleep(static_cast<useconds_t>(delay_us(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        const std::string after = file_bytes(kHighscoreFile);
        const auto found = chain.find(std::hash<std::string>()(after));
        ASSERT_NE(found, chain.end()) << "round " << round << ": a table no store wrote";
        ASSERT_TRUE(table_is_valid(split_table(after)));
        untouched += found->second == 0 ? 1 : 0;
        furthest = std::max(furthest, found->second);
        leftovers += remove_leftovers(".");
    }
    // The figures for the record: how often the kill came before the first store finished, how
    // far a child got, and how many temporary files kills left behind.
    RecordProperty("kills", kills);
    RecordProperty("untouched", untouched);
    RecordProperty("furthest_store", furthest);
    RecordProperty("temporary_files_left", leftovers);
    std::printf("%d kills: %d before the first store ended, up to %d stores, %d temporary files "
                "left\n",
                kills, untouched, furthest, leftovers);
    EXPECT_LT(untouched, kills) << "no kill came after a store";
    EXPECT_LT(furthest, kChainLength) << "the child finished before it was killed";
    unlink(kHighscoreFile);
}

TEST(HighscoreSafety, AFullDiskLeavesTheOldFile)
{
    const std::string old = encode_table(kShippedTable);
    put_file(kHighscoreFile, old);
    const int stored = in_child([] {
        // A file may grow to 1000 bytes: the new table, some 4500, cannot be written.
        const rlimit limit = {1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, SIG_IGN);
        return store_highscore("full", 99999, 9) ? 1 : 0;
    });
    EXPECT_EQ(stored, 0) << "the store reports that it failed";
    EXPECT_EQ(file_bytes(kHighscoreFile), old);
    EXPECT_EQ(remove_leftovers("."), 0);
    unlink(kHighscoreFile);
}

TEST(HighscoreSafety, AReadOnlyDirectoryAndFileLeaveTheOldFile)
{
    // A writable file in a read-only folder is rewritten in place; only both refuse the store.
    const std::string old = encode_table(kShippedTable);
    const std::string dir = "read-only";
    mkdir(dir.c_str(), 0755);
    put_file((dir + "/" + kHighscoreFile).c_str(), old, 0444);
    chmod(dir.c_str(), 0555);
    const int stored = in_child([&] {
        if (chdir(dir.c_str()) != 0) {
            return 2;
        }
        // root writes wherever it likes, so the child becomes an ordinary user first.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return 3;
        }
        return store_highscore("ro", 99999, 9) ? 1 : 0;
    });
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(file_bytes((dir + "/" + kHighscoreFile).c_str()), old);
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(remove_leftovers(dir), 0);
    unlink((dir + "/" + kHighscoreFile).c_str());
    rmdir(dir.c_str());
}

TEST(HighscoreSafety, ADirectoryInPlaceOfTheFile)
{
    ASSERT_EQ(mkdir(kHighscoreFile, 0755), 0);
    play.score = 5;
    EXPECT_EQ(play.is_highscore_valid(), 1) << "reads as an empty file";
    EXPECT_EQ(play.is_new_highscore(), 1);
    EXPECT_FALSE(store_highscore("dir", 5, 1));
    ensure_highscore_file();
    struct stat st;
    ASSERT_EQ(stat(kHighscoreFile, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(remove_leftovers("."), 0);
    rmdir(kHighscoreFile);
}
