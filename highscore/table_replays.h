// highscore/table_replays.h: the replays kept for the rows of the highscore table.
#pragma once

#include "highscore/highscore_file.h"
#include "play/replay.h"

#include <string>
#include <vector>

// Where each row's replay is kept: replays/SCORE-LINES-NAME.replay, with -2, -3 ... for the second
// and later rows of the same score, lines and name, which no one can tell apart. The name follows
// the row, not its rank, so a row keeps its replay when a newer result moves it down. One path a
// row of the table as read (14 at most), whether the file is there or not.
std::vector<std::string> table_replay_paths(const TableLines& table);

// After a result entered the table under name: the game's replay, with that name, is kept for its
// row and as the last game, and every row replay whose row left the table is removed. False, with
// error set, when the row's replay could not be written; the table is never touched.
bool keep_row_replay(Replay replay, const std::string& name, int* error = nullptr);
