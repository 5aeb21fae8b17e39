// highscore/table_place.h: which table a game shows and stores into: the player's own
// highscore.dat in the working folder, or, when installed for the whole system, the one every
// player of the machine shares, which only brondel-store writes.
#pragma once

#include "highscore/system_table.h"

#include <string>

struct TablePlace {
    bool shared = false;
    std::string folder; // the shared table's folder
    std::string store;  // the program that stores into it
    // Why the player's own table is used by a game installed for the shared one; empty otherwise.
    std::string not_shared;
};

// The shared table when store is a setgid program of a group that may write folder; the player's
// own table, and the reason, when the store is missing or not setgid (a build folder, an install
// that was not made as root).
TablePlace find_table_place(const std::string& store, const std::string& folder);

// The place in force for the whole run, chosen at start-up; the player's own table by default.
void use_table_place(const TablePlace& place);
const TablePlace& table_place();

// The table file in force: highscore.dat, or the shared table's path; valid for the whole run.
const char* table_file();

// A path as table_replay_paths gives it ("replays/..."), in the folder of the table in force.
std::string in_table_folder(const std::string& relative);

// Told on the thread that hands a result to the store when the store has run for kStoreShowMs
// (waiting true: another player's store holds the table), and again when it is done (false), so
// the window can say why the game stands still. None by default.
void set_store_wait_shown(void (*shown)(bool waiting));
constexpr int kStoreShowMs = 1000;

// Runs the store with replay on its standard input, with an empty environment and nothing of
// the game's open but that input and one output for both its lines, and waits for it. An outcome
// of StoreStatus::failed, with the reason, when it could not be run or did not end by itself.
StoreOutcome hand_to_store(const std::string& store, const std::string& replay);
