// tests/unit/system_table_test.cpp: the store of the table every player shares: what it refuses,
// leaving every file as it was, how results and their replays are merged, and kills at any moment.
#include "highscore/system_table.h"

#include "highscore/highscore_file.h"
#include "highscore/name_entry.h"
#include "highscore/table_place.h"
#include "highscore/table_replays.h"
#include "highscore/table_update.h"
#include "play/play.h"
#include "play/replay.h"
#include "play/replay_file.h"
#include "tests/unit/dropped_game.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// Checks the shared highscore table from both ends: storing in-process through store_replay and
// run_store, and from the game's side through hand_to_store, find_table_place and
// store_new_highscore. Most tests build a fresh folder, perhaps spoil it, store one or more
// results, then read the table and the replay files back and compare them with what was there
// before. A proof that reads a line of text takes the place of playing a game, except where the
// real rules or the built store program are under test. Paths are relative to the working
// directory and signal handling and hooks belong to the process, so the tests share state: each
// puts back what it changed, and two runs in one directory would disturb each other.
const std::string kFolder = "system";

// A stand-in for the replay proof, so that these tests see the store alone: "game SCORE LINES
// NAME" proves that result; anything else is refused with its own text as the reason.
bool plain_proof(const std::string& replay, ProvedResult& proved, std::string& why)
{
    // Reading by words ends the name at the first blank, while a name such as "Ann;rm" comes
    // through whole and is left for the store to judge.
    std::istringstream in(replay);
    std::string word;
    if (in >> word && word == "game" && in >> proved.score >> proved.lines) {
        in >> proved.name;
        // Whether a name was read is deliberately not tested: "game 420 1 " proves 420 points and
        // 1 line with the name left empty, which is how a player who typed nothing is represented.
        return true;
    }
    why = replay;
    return false;
}

std::string game(int score, int lines, const std::string& name)
{
    return "game " + std::to_string(score) + " " + std::to_string(lines) + " " + name;
}

std::string in_folder(const std::string& name)
{
    return kFolder + "/" + name;
}

std::string replay_path(const std::string& name)
{
    return in_folder(kSystemReplayFolder) + "/" + name;
}

// The folder as the install lays it out: the shipped table, its second file, the lock and the
// spare replay files.
void remove_system_folder()
{
    EXPECT_EQ(std::system(("rm -rf " + kFolder).c_str()), 0);
}

void make_system_folder()
{
    // Starting from nothing matters because cases leave links, folders or missing files behind,
    // and mkdir does not empty a folder that already exists.
    remove_system_folder();
    mkdir(kFolder.c_str(), 0775);
    put_file(in_folder(kHighscoreFile), encode_table(kShippedTable), 0664);
    put_file(in_folder(kSystemTableSpare), "", 0664);
    put_file(in_folder(kSystemTableLock), "", 0660);
    mkdir(in_folder(kSystemReplayFolder).c_str(), 0775);
    // The spares are numbered from 1. A store renames one of them for its replay, so the number of
    // files in this folder stays at kSpareReplays, which several tests count on.
    for (int i = 1; i <= kSpareReplays; ++i) {
        put_file(replay_path(kSpareReplayMark + std::to_string(i)), "", 0664);
    }
}

// What a regular file holds; nothing for anything else put in its place.
std::string contents(const std::string& path)
{
    struct stat st;
    // lstat looks at the name itself and not at what a link points to, so a link counts as empty
    // here. Opening a FIFO to read it would block for want of a writer; the test of the file type
    // prevents that.
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? file_bytes(path) : "";
}

// The names are sorted because readdir promises no order, and callers compare two listings with
// ==. A folder that cannot be opened gives an empty list, which lets the case without a table
// folder compare equal before and after.
std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") {
                names.push_back(e->d_name);
            }
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The privilege is dropped before the store gets it, so store_replay starts in the dropped state.
// The wait becomes a fixed moment on the steady clock, which a change of the system's time does
// not move; a test that holds the lock passes a short wait to reach the end of it sooner.
StoreOutcome store(const std::string& replay, int wait_ms = 2000, ReplayProof prove = plain_proof)
{
    GroupPrivilege privilege;
    EXPECT_TRUE(privilege.drop());
    return store_replay(kFolder, replay, prove, privilege,
                        std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms));
}

TableLines system_table()
{
    return split_table(file_bytes(in_folder(kHighscoreFile)));
}

// Each row with a replay file has the replay of its own result in it; returns how many have one.
int rows_with_their_replays(const TableLines& table)
{
    // The paths are taken in row order, and a row has three fields in the table: name, score,
    // lines. Row index 3, for example, is fields 9, 10 and 11.
    const std::vector<std::string> files = table_replay_paths(table);
    int with = 0;
    for (std::size_t row = 0; row < files.size(); ++row) {
        struct stat st;
        // A row without a file is no error: the rows of the shipped table have none. Callers that
        // need a certain number of replays check the returned count.
        if (stat(in_folder(files[row]).c_str(), &st) != 0) {
            continue;
        }
        ProvedResult proved;
        std::string why;
        const std::string replay = file_bytes(in_folder(files[row]));
        EXPECT_TRUE(plain_proof(replay, proved, why)) << "row " << row + 1 << ": " << replay;
        EXPECT_EQ(proved.score, decode_number(table[3 * row + 1])) << "row " << row + 1;
        EXPECT_EQ(proved.lines, decode_number(table[3 * row + 2])) << "row " << row + 1;
        // A game with no name typed is stored as "name", as the name entry stores it.
        EXPECT_EQ(proved.name.empty() ? "name" : proved.name, decode_name(table[3 * row]))
            << "row " << row + 1;
        ++with;
    }
    return with;
}

} // namespace

// Each case starts from a good folder, spoils one thing or offers one bad result, and must get the
// expected status and reason with nothing changed on disk.
TEST(SystemTable, RefusesWhatIsNotAsInstalledAndLeavesEveryFile)
{
    // Moves the real file aside and links to it. The link's text is a bare name, so it resolves
    // inside the same folder: highscore.dat leads to highscore.dat.real. What is behind the link
    // is in order, so the refusal can come only from its being a link.
    const auto replace_with_link = [](const char* name) {
        return [name] {
            const std::string path = in_folder(name);
            rename(path.c_str(), (path + ".real").c_str());
            EXPECT_EQ(symlink((std::string(name) + ".real").c_str(), path.c_str()), 0);
        };
    };
    const auto replace_with_folder = [](const char* name) {
        return [name] {
            unlink(in_folder(name).c_str());
            mkdir(in_folder(name).c_str(), 0775);
        };
    };
    const auto nothing = [] {};
    const std::string a_result = game(5000, 30, "ann");
    const struct {
        const char* what;
        std::function<void()> change;
        std::string replay;
        StoreStatus status;
        const char* says;
    } cases[] = {
        {"a replay that does not prove", nothing, "a tampered game", StoreStatus::not_proved,
         "does not prove its result: a tampered game"},
        {"a name the name entry never types", nothing, game(5000, 30, "Ann;rm"),
         StoreStatus::not_proved, "1 to 10 letters"},
        {"a name too long", nothing, game(5000, 30, "abcdefghijk"), StoreStatus::not_proved,
         "1 to 10 letters"},
        {"a result below every row", nothing, game(99, 1, "low"), StoreStatus::not_entered,
         "below every row"},
        {"a link in the table's place", replace_with_link(kHighscoreFile), a_result,
         StoreStatus::table, "highscore.dat is a symbolic link"},
        {"a folder in the table's place", replace_with_folder(kHighscoreFile), a_result,
         StoreStatus::table, "highscore.dat is a folder"},
        {"a link in the second file's place", replace_with_link(kSystemTableSpare), a_result,
         StoreStatus::table, "highscore.dat.spare is a symbolic link"},
        {"a link in the lock's place", replace_with_link(kSystemTableLock), a_result,
         StoreStatus::table, "highscore.dat.lock is a symbolic link"},
        {"a link in the replays' place", replace_with_link(kSystemReplayFolder), a_result,
         StoreStatus::table, "replays is a symbolic link"},
        {"a FIFO in the table's place",
         [] {
             // The name has to be free first, since mkfifo fails on one that exists.
             unlink(in_folder(kHighscoreFile).c_str());
             mkfifo(in_folder(kHighscoreFile).c_str(), 0664);
         },
         a_result, StoreStatus::table, "highscore.dat is not a regular file"},
        {"a table of two names",
         [] { EXPECT_EQ(link(in_folder(kHighscoreFile).c_str(), "second-name"), 0); }, a_result,
         StoreStatus::table, "highscore.dat has more than one name"},
        {"a damaged table",
         [] {
             // One byte changes while the length and the layout stay the same, so the damage shows
             // only in the check over the contents.
             std::string bytes = encode_table(kShippedTable);
             bytes[kFieldWidth + 1] = static_cast<char>(~'9'); // ada's 3000 becomes 9000
             put_file(in_folder(kHighscoreFile), bytes, 0664);
         },
         a_result, StoreStatus::table, "highscore.dat fails its check"},
        {"a table longer than any table",
         [] {
             // The bytes begin with a whole, valid table, so looking at the start alone would find
             // nothing wrong. The added kMaxTableBytes line ends take the file past the limit by
             // the length of that table.
             put_file(in_folder(kHighscoreFile),
                      encode_table(kShippedTable) + std::string(kMaxTableBytes, '\n'), 0664);
         },
         a_result, StoreStatus::table, "highscore.dat fails its check"},
        {"a folder every user may write", [] { chmod(kFolder.c_str(), 0777); }, a_result,
         StoreStatus::table, "may be written by every user"},
        {"no table folder", [] { remove_system_folder(); }, a_result, StoreStatus::table,
         "system: "},
        {"no spare replay file left",
         [] {
             // The folder itself stays, so the refusal comes from having no file to take for the
             // replay and not from a missing place.
             for (int i = 1; i <= kSpareReplays; ++i) {
                 unlink(replay_path(kSpareReplayMark + std::to_string(i)).c_str());
             }
         },
         a_result, StoreStatus::table, "no spare file for the replay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        make_system_folder();
        c.change();
        // The state is recorded after the change and before the store, so the comparison below
        // shows what the store did and not what the case did.
        const std::string table_before = contents(in_folder(kHighscoreFile));
        const std::vector<std::string> before = names_in(kFolder);
        const std::vector<std::string> replays_before = names_in(in_folder(kSystemReplayFolder));
        const StoreOutcome outcome = store(c.replay);
        EXPECT_EQ(outcome.status, c.status) << outcome.line;
        EXPECT_NE(outcome.line.find(c.says), std::string::npos) << outcome.line;
        // The reason must stay on one line even where it quotes the replay's own text.
        EXPECT_EQ(outcome.line.find('\n'), std::string::npos);
        EXPECT_EQ(contents(in_folder(kHighscoreFile)), table_before);
        EXPECT_EQ(names_in(kFolder), before);
        EXPECT_EQ(names_in(in_folder(kSystemReplayFolder)), replays_before);
        // The second name lies outside the folder, so rebuilding the folder does not remove it,
        // and link() would fail on it in a later run. In the other cases there is nothing to
        // remove and the failed unlink is ignored.
        unlink("second-name");
    }
}

// Uses the real proof, prove_by_rules, on a game that was really played and on altered copies of
// it.
TEST(SystemTable, OnlyAReplayThatPlaysToItsResultByTheRulesIsStored)
{
    const Replay game = dropped_game(77, "eve");
    ASSERT_GT(game.result.score, 0);
    const std::string bytes = encode_replay(game);
    // The copies with a changed score, name or rules version are encoded afresh, so each is a
    // complete file whose claim is wrong, unlike the flipped and shortened bytes further down.
    Replay raised = game;
    raised.result.score += 1000;
    Replay renamed = game;
    renamed.result.name = "Eve!";
    Replay other_rules = game;
    other_rules.rules = kRulesVersion + 1;
    std::string flipped = bytes;
    // Flips a single bit in the middle byte and leaves the length alone, so a test of the size
    // could not find it.
    flipped[bytes.size() / 2] ^= 0x20;
    // The accepted game has to stay last: the checks after the loop read the folder as that case
    // leaves it. The text "game 9999 99 ann" would pass plain_proof, so its refusal also shows
    // that the real proof is in use.
    const struct {
        const char* what;
        std::string replay;
        StoreStatus status;
        const char* says;
    } cases[] = {
        {"the score raised", encode_replay(raised), StoreStatus::not_proved, "score"},
        {"a replay of other rules", encode_replay(other_rules), StoreStatus::not_proved, "version"},
        {"a byte changed", flipped, StoreStatus::not_proved, "does not prove"},
        {"cut short", bytes.substr(0, bytes.size() - 9), StoreStatus::not_proved, "does not prove"},
        {"a name the name entry never types", encode_replay(renamed), StoreStatus::not_proved,
         "letters"},
        {"bytes that are no replay", "game 9999 99 ann", StoreStatus::not_proved, "does not prove"},
        {"the game as played", bytes, StoreStatus::stored, "stored in row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        make_system_folder();
        // Every row empty, so that any proved game enters.
        put_file(in_folder(kHighscoreFile), updated_table({}, "", 0, 0), 0664);
        const std::string before = file_bytes(in_folder(kHighscoreFile));
        const StoreOutcome outcome = store(c.replay, 2000, prove_by_rules);
        EXPECT_EQ(outcome.status, c.status) << outcome.line;
        EXPECT_NE(outcome.line.find(c.says), std::string::npos) << outcome.line;
        // Ties the two together in both directions: the table's bytes change when the status is
        // stored, and stay the same for every other status.
        EXPECT_EQ(file_bytes(in_folder(kHighscoreFile)) == before, c.status != StoreStatus::stored);
    }
    // The stored row is the game's, and so is its replay, which proves again from its file.
    const TableLines table = system_table();
    EXPECT_EQ(decode_name(table[0]), "eve");
    EXPECT_EQ(decode_number(table[1]), game.result.score);
    EXPECT_EQ(decode_number(table[2]), game.result.lines);
    // Compares the file byte for byte with the replay handed in, so the store may not encode it
    // again or cut it.
    EXPECT_EQ(file_bytes(in_folder(table_replay_paths(table)[0])), bytes);
}

TEST(SystemTable, AnotherStoreHoldingTheLockMakesItWaitThenGiveUp)
{
    make_system_folder();
    const int held = open(in_folder(kSystemTableLock).c_str(), O_RDWR);
    // A flock lock belongs to the open file and not to the process. The store opens the lock file
    // for itself, so this descriptor shuts it out although both are in one process.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const std::string before = file_bytes(in_folder(kHighscoreFile));
    const auto started = std::chrono::steady_clock::now();
    const StoreOutcome outcome = store(game(5000, 30, "ann"), 300);
    // Giving up early would be wrong too: a lock released within the 300 ms should still let the
    // result in.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    EXPECT_EQ(outcome.status, StoreStatus::busy) << outcome.line;
    EXPECT_EQ(file_bytes(in_folder(kHighscoreFile)), before);
    // Closing the only descriptor of this open file releases the lock, so the same result is
    // stored at the next try.
    close(held);
    EXPECT_EQ(store(game(5000, 30, "ann")).status, StoreStatus::stored);
}

// Runs the whole program function inside the test's process while the lock is held, and sends
// SIGTERM during the wait. Signal mask, signal actions and the check for ending must all be put
// back afterwards.
TEST(SystemTable, AStoreAskedToEndGivesUpItsWaitSoonAndSaysSo)
{
    make_system_folder();
    put_file("a-game", game(5000, 30, "ann"));
    const int held = open(in_folder(kSystemTableLock).c_str(), O_RDWR);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // Held back as the game holds it back for the store it runs, and sent while the store waits.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigset_t before_mask;
    // Blocking comes before the thread is started because a new thread inherits the mask. The
    // signal, sent to the process as a whole, then stays pending until a thread unblocks it,
    // instead of ending the test program by its default action.
    pthread_sigmask(SIG_BLOCK, &term, &before_mask);
    struct sigaction before_action[3];
    for (int i = 0; i < 3; ++i) {
        // Passing no new action only reads the present one. The three are saved because run_store
        // works in this process, and handlers it sets would otherwise stay for the tests that
        // follow.
        sigaction(kStoreEndSignals[i], nullptr, &before_action[i]);
    }
    std::thread asker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(getpid(), SIGTERM);
    });
    char name[] = "brondel-store";
    char* argv[] = {name, nullptr};
    const int input = open("a-game", O_RDONLY);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run_store(1, argv, input, kFolder, plain_proof), static_cast<int>(StoreStatus::busy));
    // The grace after the ask, not the whole wait of a store that nobody asked.
    EXPECT_LT(std::chrono::steady_clock::now() - started,
              std::chrono::milliseconds(kLockWaitMs / 2));
    // The thread must have sent its signal before the actions and the mask are restored. A SIGTERM
    // arriving after that would meet the default action and end the test program.
    asker.join();
    close(input);
    for (int i = 0; i < 3; ++i) {
        sigaction(kStoreEndSignals[i], &before_action[i], nullptr);
    }
    pthread_sigmask(SIG_SETMASK, &before_mask, nullptr);
    // The check outlives the call, so it is cleared lest a later test's wait be cut short by the
    // signal sent here.
    set_lock_wait_end_check(nullptr);
    close(held);
    unlink("a-game");
}

// Follows the files through four stores and then twelve more, enough to push out every row but the
// newest ones.
TEST(SystemTable, EachRowKeepsItsReplayAndAPushedOutRowsBecomesASpare)
{
    make_system_folder();
    const struct {
        std::string replay;
        int rank;
        const char* file;
    } stores[] = {
        {game(5000, 30, "ann"), 1, "5000-30-ann.replay"},
        {game(2500, 20, "bo"), 4, "2500-20-bo.replay"},
        // The same result again: a row of its own above the older one, and a file of its own.
        {game(5000, 30, "ann"), 1, "5000-30-ann-2.replay"},
        // No name typed, stored as the name entry stores it, in the last row.
        {game(420, 1, ""), 14, "420-1-name.replay"},
    };
    for (const auto& s : stores) {
        SCOPED_TRACE(s.replay);
        const StoreOutcome outcome = store(s.replay);
        ASSERT_EQ(outcome.status, StoreStatus::stored) << outcome.line;
        // With ann's 5000 on top, 2500 comes fourth, below two shipped rows. A result equal to an
        // older one goes above it, which is why the second 5000 is first again.
        EXPECT_EQ(outcome.rank, s.rank);
        EXPECT_TRUE(table_is_valid(system_table()));
        const std::vector<std::string> files = names_in(in_folder(kSystemReplayFolder));
        EXPECT_NE(std::find(files.begin(), files.end(), s.file), files.end());
        // The count does not grow, because a store renames a spare file and does not create a new
        // one.
        EXPECT_EQ(files.size(), static_cast<std::size_t>(kSpareReplays));
    }
    EXPECT_EQ(rows_with_their_replays(system_table()), 4);

    // Twelve more results push the nameless 420 out at once, and bo's 2500 by the last of them.
    for (int i = 0; i < 12; ++i) {
        // The scores run from 6000 to 6011, so each new result goes in at the top and moves the
        // others down one row. After four stores bo is in row 5, and the tenth of these takes that
        // row past the fourteenth and last.
        ASSERT_EQ(store(game(6000 + i, 40, "cy")).status, StoreStatus::stored);
    }
    const std::vector<std::string> files = names_in(in_folder(kSystemReplayFolder));
    EXPECT_EQ(std::count(files.begin(), files.end(), "420-1-name.replay"), 0);
    EXPECT_EQ(std::count(files.begin(), files.end(), "2500-20-bo.replay"), 0);
    // The twelve rows of cy and the two of ann fill the table, so no shipped row is left and each
    // row must have a replay.
    EXPECT_EQ(rows_with_their_replays(system_table()), kRanks);
    int empty_spares = 0;
    for (const std::string& f : files) {
        if (f.rfind(kSpareReplayMark, 0) == 0) {
            // A pushed out row's file must be emptied as well as renamed, or an old game would
            // remain in a file that counts as spare.
            EXPECT_EQ(file_bytes(replay_path(f)), "") << f;
            ++empty_spares;
        }
    }
    EXPECT_EQ(empty_spares, kSpareReplays - kRanks);
    // The second file holds the table before the last store, never anything the store made up.
    EXPECT_TRUE(table_is_valid(split_table(file_bytes(in_folder(kSystemTableSpare)))));
}

// Sets up by hand a replay named for a result that the table does not hold, then checks that an
// ordinary store tidies it away.
TEST(SystemTable, AReplayLeftWithoutItsRowIsASpareAgainAtTheNextStore)
{
    make_system_folder();
    // What a store killed after naming the replay and before changing the table over leaves.
    rename(replay_path(std::string(kSpareReplayMark) + "1").c_str(),
           replay_path("7000-50-dee.replay").c_str());
    // The spare was renamed first and filled afterwards, so the folder holds the usual number of
    // files and the count below can show that none was lost or added.
    put_file(replay_path("7000-50-dee.replay"), game(7000, 50, "dee"), 0664);
    ASSERT_EQ(store(game(5000, 30, "ann")).status, StoreStatus::stored);
    const std::vector<std::string> files = names_in(in_folder(kSystemReplayFolder));
    EXPECT_EQ(std::count(files.begin(), files.end(), "7000-50-dee.replay"), 0);
    EXPECT_EQ(files.size(), static_cast<std::size_t>(kSpareReplays));
    EXPECT_EQ(rows_with_their_replays(system_table()), 1);
}

TEST(SystemTable, KilledStoresLeaveAValidTableAndEveryRowsReplayItsOwn)
{
    // The fixed seed gives the same delays in each run. Where a kill lands within a store still
    // depends on the machine.
    std::mt19937 rng(38);
    // A store takes about a millisecond here, most of it in fsync: the kills land before the first
    // store, within it and between later ones.
    std::uniform_int_distribution<int> delay_us(0, 3000);
    int stored_before_kill = 0;
    for (int round = 0; round < 120; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        make_system_folder();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child has no way out of this loop and ends by SIGKILL alone, so it never returns
            // into the test framework with a copy of the parent's state.
            for (int i = 0;; ++i) {
                GroupPrivilege privilege;
                privilege.drop();
                // The scores climb by 10 from 4000, above the shipped table's best of 3000, so
                // each store enters at the top and changes the table and the replays.
                store_replay(kFolder, game(4000 + 10 * i, i, i % 3 == 0 ? "kim" : "lu"),
                             plain_proof, privilege,
                             std::chrono::steady_clock::now() + std::chrono::seconds(5));
            }
        }
        usleep(static_cast<useconds_t>(delay_us(rng)));
        kill(pid, SIGKILL);
        // Waiting makes certain that the child is gone before the files are read: nothing writes
        // any more, and its lock went with its descriptors.
        waitpid(pid, nullptr, 0);
        const TableLines table = system_table();
        ASSERT_TRUE(table_is_valid(table));
        // Field 1 is the first row's score. It is 3000 in the shipped table, so 4000 or more means
        // that at least one store got as far as changing the table.
        stored_before_kill += decode_number(table[1]) >= 4000 ? 1 : 0;
        // The count is left unused, since a kill before the first store rightly gives 0. What
        // matters are the expectations inside, which compare each replay found with its row.
        rows_with_their_replays(table);
        ASSERT_EQ(names_in(in_folder(kSystemReplayFolder)).size(),
                  static_cast<std::size_t>(kSpareReplays));
        // The next store finds everything as a store leaves it.
        const StoreOutcome next = store(game(90000, 99, "next"));
        ASSERT_EQ(next.status, StoreStatus::stored) << next.line;
        // At least the row just stored must have its replay; how many others have one depends on
        // when the kill came.
        EXPECT_GE(rows_with_their_replays(system_table()), 1);
    }
    std::printf("120 kills, %d after at least one store\n", stored_before_kill);
    // These two keep the test honest: if the delays no longer suited the machine, all kills would
    // fall on one side of the first store and the rounds would prove much less.
    EXPECT_GT(stored_before_kill, 0);
    EXPECT_LT(stored_before_kill, 120);
}

TEST(SystemTable, TheProgramTakesNoArgumentAndNoInputLongerThanAReplay)
{
    make_system_folder();
    // One byte over the limit is the shortest input that has to be refused for its length.
    put_file("long-input", std::string(kLongestStoreInput + 1, 'x'));
    put_file("a-game", game(5000, 30, "ann"));
    // The folder is made once for all cases, so the case that stores comes last and the others
    // find the table as installed. An empty argument counts as an argument, so the refusal depends
    // on the number given and not on the text.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        const char* input;
        int status;
    } cases[] = {
        {"an argument", {"brondel-store", "--help"}, "a-game", 2},
        {"an empty argument", {"brondel-store", ""}, "a-game", 2},
        {"input longer than any replay", {"brondel-store"}, "long-input", 3},
        {"a game", {"brondel-store"}, "a-game", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char*> argv;
        for (const std::string& a : c.arguments) {
            // The pointers lead into the strings of the case, which outlive the call. The cast is
            // needed because argv is an array of char* that are not const.
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        // C programs expect a null pointer after the last argument; it is not part of the count
        // passed to run_store.
        argv.push_back(nullptr);
        const int input = open(c.input, O_RDONLY);
        const std::string before = file_bytes(in_folder(kHighscoreFile));
        EXPECT_EQ(run_store(static_cast<int>(c.arguments.size()), argv.data(), input, kFolder,
                            plain_proof),
                  c.status);
        close(input);
        EXPECT_EQ(file_bytes(in_folder(kHighscoreFile)) == before, c.status != 0);
    }
    unlink("long-input");
    unlink("a-game");
}

TEST(SystemTable, TheGameUsesTheSharedTableOnlyWithASetgidStore)
{
    const std::string built = std::string(BRONDEL_BUILD_DIR) + "/brondel-store";
    put_file("store-copy", file_bytes(built), 0755);
    put_file("store-setgid", file_bytes(built), 0755);
    // The setgid bit is added once the bytes are in place, because writing to a file can clear it.
    // Both copies hold the same program, so the bit is what separates the two cases.
    chmod("store-setgid", 02755);
    const struct {
        const char* store;
        bool shared;
        const char* why;
    } cases[] = {
        {"no-store-here", false, "no-store-here is missing"},
        {"store-copy", false, "store-copy is not installed setgid"},
        {"store-setgid", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        const TablePlace place = find_table_place(c.store, "/var/games/brondel");
        EXPECT_EQ(place.shared, c.shared);
        // The reason is empty exactly when the table is shared; otherwise it names the program and
        // what is wrong with it.
        EXPECT_EQ(place.not_shared, c.why);
    }
    unlink("store-copy");
    unlink("store-setgid");
}

// Goes through hand_to_store, which runs the program and turns its answer into a status and a
// line. A program that cannot be run must give an outcome as well.
TEST(SystemTable, TheGameHandsTheStoreItsReplayAndHearsWhatBecameOfIt)
{
    const std::string store = std::string(BRONDEL_BUILD_DIR) + "/brondel-store";
    // The long input exceeds the limit by 100000 bytes, more than the 65536 a Linux pipe holds by
    // default. The rest therefore cannot simply wait in the pipe, and the game really does write
    // to a store that has stopped reading.
    const struct {
        const char* what;
        std::string program;
        std::string input;
        StoreStatus status;
        const char* says;
    } cases[] = {
        {"no replay", store, "not a replay", StoreStatus::not_proved,
         "the replay does not prove its result: "},
        // The store stops reading at its limit; the game hears why instead of ending by SIGPIPE.
        {"more than any replay", store, std::string(kLongestStoreInput + 100000, 'x'),
         StoreStatus::input, "the input is longer than any replay"},
        {"no store", "no-store-here", "not a replay", StoreStatus::failed,
         "cannot run no-store-here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StoreOutcome outcome = hand_to_store(c.program, c.input);
        EXPECT_EQ(outcome.status, c.status) << outcome.line;
        // rfind with position 0 asks whether the line begins with the text, so anything put before
        // the reason would fail here.
        EXPECT_EQ(outcome.line.rfind(c.says, 0), 0u) << outcome.line;
    }
}

namespace
{

// What the window was told of a store's wait.
std::vector<bool> store_waits;

} // namespace

TEST(SystemTable, AStoreThatWaitsForAnotherIsShownWaitingUntilItIsDone)
{
    // Stand-ins for the store: one that answers at once, one held up as by another's lock.
    put_file("quick-store", "#!/bin/sh\ncat >/dev/null\necho 'brondel-store: stored in row 2'\n",
             0755);
    // The script reads its input to the end before it sleeps, so the game's writing is finished
    // and the delay falls on the wait for an answer.
    put_file("held-store",
             "#!/bin/sh\ncat >/dev/null\nsleep 1.5\necho 'brondel-store: stored in row 3'\n", 0755);
    // The lambda captures nothing and therefore records into store_waits, which is outside the
    // test.
    set_store_wait_shown([](bool waiting) { store_waits.push_back(waiting); });
    const StoreOutcome quick = hand_to_store("./quick-store", "a replay");
    // The rank is taken from the row number in the line the program printed.
    EXPECT_EQ(quick.rank, 2);
    EXPECT_TRUE(store_waits.empty());
    const StoreOutcome held = hand_to_store("./held-store", "a replay");
    EXPECT_EQ(held.status, StoreStatus::stored);
    EXPECT_EQ(held.rank, 3);
    // The window hears of the wait once when it begins and once when it is over. A store that
    // answers quickly causes neither call, as the empty list above shows.
    EXPECT_EQ(store_waits, (std::vector<bool>{true, false}));
    set_store_wait_shown(nullptr);
    unlink("quick-store");
    unlink("held-store");
}

TEST(SystemTable, AGameThatIsToEndAsksTheStoreToGiveUpAndHearsWhatBecameOfIt)
{
    // A stand-in that gives up its wait when asked, as the store does, and would store after 10 s
    // if nobody asked. The game asks at once, as the store starts: the ask waits until the store
    // can hear it, and ends nothing before the store has answered.
    put_file("ending-store",
             "#!/usr/bin/python3\n"
             "import signal, sys, time\n"
             "sys.stdin.buffer.read()\n"
             "def give_up(*_):\n"
             "    print('brondel-store: another store held the table for longer than 10 s')\n"
             "    sys.exit(7)\n"
             "signal.signal(signal.SIGTERM, give_up)\n"
             "signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGTERM})\n"
             "time.sleep(10)\n"
             "print('brondel-store: stored in row 3')\n",
             0755);
    // The check says yes from the first moment, so the ask may come before the script has set its
    // handler. The script unblocks SIGTERM only after setting it, and a signal that was held back
    // until then is delivered to the handler.
    set_lock_wait_end_check([] { return true; });
    const StoreOutcome outcome = hand_to_store("./ending-store", "a replay");
    set_lock_wait_end_check(nullptr);
    // The script ends with exit status 7, which the game must read as busy.
    EXPECT_EQ(outcome.status, StoreStatus::busy) << outcome.line;
    // The program's name and the colon that it prints in front are taken off before the line
    // reaches the game.
    EXPECT_EQ(outcome.line, "another store held the table for longer than 10 s");
    unlink("ending-store");
}

// Plays the end of a game with the shared table in use and its store refusing, and expects the
// result in the table file in the working directory.
TEST(SystemTable, AResultTheSharedTableRefusesIsKeptInThePlayersOwn)
{
    put_file(kHighscoreFile, encode_table(kShippedTable));
    // The build's store is not setgid and its folder is not this one: it refuses the result.
    TablePlace place;
    place.shared = true;
    place.folder = kFolder;
    place.store = std::string(BRONDEL_BUILD_DIR) + "/brondel-store";
    use_table_place(place);
    // Confirms that the shared table really was chosen, since otherwise the result would land in
    // the player's own table without any refusal.
    EXPECT_EQ(std::string(table_file()), kFolder + "/" + kHighscoreFile);
    // store_new_highscore takes its input from globals: score and lines from play, the name from
    // highscore_name, with letterpuffer set to the 3 letters of "kim".
    play.score = 2000;
    play.lines = 17;
    std::strcpy(highscore_name, "kim");
    letterpuffer = 3;
    store_new_highscore();
    // The place is global as well, so it goes back to a default one, and table_file() names the
    // player's own table again.
    use_table_place(TablePlace());
    EXPECT_EQ(std::string(table_file()), kHighscoreFile);
    const TableLines own = read_table(kHighscoreFile);
    EXPECT_TRUE(table_is_valid(own));
    // 2000 points come fourth in the shipped table, row index 3, so the name is in field 9 and the
    // score in field 10.
    EXPECT_EQ(decode_name(own[3 * 3]), "kim");
    EXPECT_EQ(decode_number(own[3 * 3 + 1]), 2000);
    unlink(kHighscoreFile);
    unlink(kLastReplay);
}
