// tests/install/dropped_games.cpp: writes real replays for the shared table's test, one game a
// seed, and prints each one's file, score, lines and name; or a table of empty rows, which every
// game enters.
//   dropped_games FOLDER NAME FIRST_SEED COUNT
//   dropped_games --empty-table FILE
#include "highscore/table_update.h"
#include "tests/unit/dropped_game.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--empty-table") {
        std::ofstream(argv[2], std::ios::binary) << updated_table({}, "", 0, 0);
        return 0;
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: dropped_games FOLDER NAME FIRST_SEED COUNT\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string name = argv[2];
    const unsigned first = static_cast<unsigned>(std::atoi(argv[3]));
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
        const Replay game = dropped_game(first + static_cast<unsigned>(i), name);
        const std::string file = folder + "/" + name + "-" + std::to_string(i) + ".replay";
        std::ofstream(file, std::ios::binary) << encode_replay(game);
        std::printf("%s %d %d %s\n", file.c_str(), game.result.score, game.result.lines,
                    name.c_str());
    }
    return 0;
}
