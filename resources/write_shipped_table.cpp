// resources/write_shipped_table.cpp: run by the build; writes the table that comes with the game
// as a file, the first table of the one every player of a machine shares.
#include "highscore/highscore_file.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_shipped_table FILE\n");
        return 2;
    }
    if (!write_file_safely(argv[1], encode_table(kShippedTable))) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
