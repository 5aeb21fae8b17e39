// play/replay_file.h: where replays are kept, and their files read and written.
#pragma once

#include "play/replay.h"

#include <string>

// The folder of the replays, in the player's data folder (the working directory): one for the
// last game, and one for each row of the highscore table that has one.
constexpr const char* kReplayFolder = "replays";
constexpr const char* kLastReplay = "replays/last.replay";
constexpr const char* kReplaySuffix = ".replay";

// Writes the replay to path whole or not at all, making its folder when it is missing. False,
// with error set as the safe writer sets it, when it could not be written.
bool write_replay(const std::string& path, const Replay& replay, int* error = nullptr);

// The bytes of a replay file, at most kMaxReplayBytes; false, with why, when it cannot be read or
// is longer.
bool read_replay_file(const std::string& path, std::string& bytes, std::string& why);
