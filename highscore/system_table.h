// highscore/system_table.h: the one table of every player of the machine, and the store, the only
// program that writes into it: it stores a result only by proving the replay of the game.
#pragma once

#include "highscore/highscore_file.h"
#include "play/replay.h"
#include "store/group_privilege.h"
#include "store/safe_file.h"

#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

// The table's folder holds the table and, beside it, a second file of the same owner and mode
// into which the next table is written and which then changes places with it, and the stores'
// lock. Every file is made at install, by the administrator: the store, setgid only, never
// makes one, since a file it made would belong to the player who ran it, who could then write
// anything into it.
constexpr const char* kSystemTableSpare = "highscore.dat.spare";
constexpr const char* kSystemTableLock = "highscore.dat.lock";
// The replays of the rows, named as a player's own table names them (table_replay_paths), and the
// spare files that a new row's replay is written into ("." and this mark first, hidden from a
// listing).
constexpr const char* kSystemReplayFolder = "replays";
constexpr const char* kSpareReplayMark = ".spare-";
// One for each row, and one for a new row's replay while the row it pushes out still has its own.
constexpr int kSpareReplays = kRanks + 1;

// The signals that ask a store to give up its wait for the table and say so (StoreStatus::busy):
// the game sends the first when it is to end, and the others are a session's or a terminal's.
constexpr int kStoreEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
sigset_t store_end_signal_set();

// The longest input the store reads: the longest replay the game reads.
constexpr std::size_t kLongestStoreInput = kMaxReplayBytes;

// What a replay proved: the result the game played to and the name typed for it.
struct ProvedResult {
    int score = 0;
    int lines = 0;
    std::string name;
};

// The proof the store relies on: true, with the result, for a replay whose game plays by the
// rules to the result it claims; false, with one line saying why, for anything else.
using ReplayProof = bool (*)(const std::string& replay, ProvedResult& proved, std::string& why);

// The store's exit statuses, one for each kind of outcome, so the game can tell the player what
// became of the result.
enum class StoreStatus {
    stored = 0,
    argument = 2,    // the store takes no argument
    input = 3,       // standard input unreadable, or longer than any replay
    not_proved = 4,  // the replay does not play to the result it claims
    not_entered = 5, // proved, but below every row of the table
    table = 6,       // the table's folder, a file of it or the table itself is not as installed
    busy = 7,        // another store, or a reader, held the table for longer than a store waits
    failed = 8,      // a read or write failed (a full disk); the table is as it was
};

struct StoreOutcome {
    StoreStatus status = StoreStatus::stored;
    std::string line; // what happened, in one line without a line break
    int rank = 0;     // for a stored result, its row, 1 to 14
};

// The proof brondel-store relies on: the replay played again by the rules alone (prove_replay),
// its result the one it claims.
bool prove_by_rules(const std::string& replay, ProvedResult& proved, std::string& why);

// Proves the replay (with the privilege set aside) and merges its result into the table in
// folder, under the stores' lock, whole or not at all: the replay goes into a spare file named
// after its row, the new table into the table's second file, which then changes places with the
// table in one step; the replay of a row the result pushed out becomes a spare again. The
// privilege is raised only to open the folder's files and for the renames. Anything that is not
// as installed (a link, a folder, a file of two names, a table that fails its check) is refused,
// and the table is left as it was.
StoreOutcome store_replay(const std::string& folder, const std::string& replay, ReplayProof prove,
                          const GroupPrivilege& privilege, LockDeadline deadline);

// The store program: drops the privilege first, refuses any argument, reads one replay from
// input (at most kLongestStoreInput bytes), stores it into folder, and writes one line: the row on
// standard output, or why not on standard error. Returns the exit status.
int run_store(int argc, char** argv, int input, const std::string& folder, ReplayProof prove);
