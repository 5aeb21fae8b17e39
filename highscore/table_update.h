// highscore/table_update.h: merging a finished game's result into highscore.dat.
#pragma once

#include "highscore/highscore_file.h"

#include <string>
#include <vector>

// The bytes of the file after a result enters the table. The entries read (at most 14; a line
// missing from the last one reads as empty) are filled up with empty entries (no name, score 0,
// lines 0) to 14; the new entry goes above the first whose score it reaches, so a tie goes above
// the older entry; the last rank drops out. Entries that stay are written as read, byte for byte;
// only the new entry, the fillers and the check line are encoded anew. The result always has 43
// lines and passes table_is_valid.
std::string updated_table(const TableLines& table, const std::string& name, int score, int lines);

// Merges a result into highscore.dat in the working directory, whole or not at all. Another copy of
// the game storing at the same time waits, so neither result is lost; one that holds on for longer
// than a store waits makes it fail with kLockHeld. Returns false, with the old file untouched,
// when the new one could not be written, or when a file that is there could not
// be read (writing over it would lose its table); error, when given, then holds the reason, and
// unreadable, when given, tells the second case from the first.
bool store_highscore(const std::string& name, int score, int lines, int* error = nullptr,
                     bool* unreadable = nullptr);

// Added to the name of a table that failed its check when it is moved out of the way.
constexpr const char* kDamagedSuffix = ".damaged";

// A table that fails its check at the end of a game is kept for the player to look at, beside
// itself as highscore.dat.damaged (numbered when that is taken), and the table that comes with the
// game takes its place, so results can be stored again. moved_to receives the damaged table's new
// name; it stays empty when the table passes its check by now (another copy of the game put it
// right). Returns false, with the table where it was and error set, when it cannot be moved.
bool set_aside_damaged_table(std::string& moved_to, int* error = nullptr);

// What the damaged-table panel says when the table could not be set aside (error as
// set_aside_damaged_table gives it; shown, the table's path as the player is shown it): what was
// tried, why it failed, what became of the result and the file, and what the player can do.
std::vector<std::string> set_aside_failure_lines(const std::string& shown, int error);
