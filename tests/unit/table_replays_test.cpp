// tests/unit/table_replays_test.cpp: the replays kept beside the table's rows.
#include "highscore/highscore_file.h"
#include "highscore/table_replays.h"
#include "highscore/table_update.h"
#include "play/replay.h"
#include "play/replay_file.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Follows replay files as their rows enter the highscore table, move and fall out, working on the
// table file and replay folder themselves. The test puts the shipped table in place, stores
// results through a helper that writes the row first and its replay second, then checks file
// names, contents and removals. The previous table is held in memory and written back at the end,
// once the files made here are gone.
bool there(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A finished game's replay claiming this score and these lines.
Replay claiming(int score, int lines)
{
    Replay r;
    r.seed = 5;
    ReplayEvent end;
    end.kind = ReplayEvent::end;
    end.how = GameEnd::escape;
    r.events.push_back(end);
    r.result.score = score;
    r.result.lines = lines;
    return r;
}

void store(const std::string& name, int score, int lines)
{
    // A failed ASSERT leaves only this helper, so a row that was not stored gets no replay while
    // the test itself goes on.
    ASSERT_TRUE(store_highscore(name, score, lines));
    ASSERT_TRUE(keep_row_replay(claiming(score, lines), name));
}

} // namespace

TEST(TableReplays, EachRowKeepsItsReplayThroughResortingAndLosesItWithTheRow)
{
    const std::string old_table = file_bytes(kHighscoreFile);
    put_file(kHighscoreFile, encode_table(kShippedTable));
    mkdir(kReplayFolder, 0755);
    put_file("replays/notes.txt", "the player's own");

    store("ann", 90000, 40);
    store("bob", 95000, 41); // above ann now
    store("ann", 90000, 40); // the same row twice: a second file
    const TableLines table = read_table(kHighscoreFile);
    const std::vector<std::string> paths = table_replay_paths(table);
    // Stops the test on a wrong size, because paths[0] to paths[3] are read below.
    ASSERT_EQ(paths.size(), 14u);
    EXPECT_EQ(paths[0], "replays/95000-41-bob.replay");
    EXPECT_EQ(paths[1], "replays/90000-40-ann.replay");
    EXPECT_EQ(paths[2], "replays/90000-40-ann-2.replay");
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(there(paths[r])) << paths[r];
        std::string bytes, why;
        ASSERT_TRUE(read_replay_file(paths[r], bytes, why)) << why;
        Replay read;
        ASSERT_TRUE(decode_replay(bytes, read, why)) << why;
        // claiming() sets no name, so the one read back was added when the row's replay was kept.
        EXPECT_EQ(read.result.name, r == 0 ? "bob" : "ann");
    }
    EXPECT_TRUE(there(kLastReplay));
    // The shipped rows came from no game here.
    EXPECT_FALSE(there(paths[3]));

    // Fourteen better results push bob and both ann rows out: their replays go, the rest stays.
    for (int k = 0; k < 14; ++k) {
        store("cy", 200000 + k, 50);
    }
    EXPECT_FALSE(there("replays/95000-41-bob.replay"));
    EXPECT_FALSE(there("replays/90000-40-ann.replay"));
    EXPECT_FALSE(there("replays/90000-40-ann-2.replay"));
    EXPECT_TRUE(there("replays/200013-50-cy.replay"));
    EXPECT_TRUE(there("replays/200000-50-cy.replay"));
    EXPECT_TRUE(there("replays/notes.txt")) << "only the rows' own replays are removed";

    // The paths are worked out from the rows, so this has to run before the old table is put back.
    for (const std::string& p : table_replay_paths(read_table(kHighscoreFile))) {
        std::remove(p.c_str());
    }
    std::remove("replays/notes.txt");
    std::remove(kLastReplay);
    // rmdir removes only an empty folder, hence its place after the removals.
    rmdir(kReplayFolder);
    put_file(kHighscoreFile, old_table);
}
