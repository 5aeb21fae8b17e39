// tools/brondel_swap_bench.cpp: the two sides of bench-swap, a store of a state file against a
// folder and a link swapped under its path.
//
//   brondel_swap_bench swap FOLDER COUNT   exchanges FOLDER/a and FOLDER/b COUNT times
//   brondel_swap_bench store PATH STOP     stores PATH again and again until the file STOP exists,
//                                          then prints "stores N refused N failed N"
#include "store/safe_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <string>
#include <unistd.h>

namespace
{

int swap(const std::string& folder, long count)
{
    const std::string a = folder + "/a";
    const std::string b = folder + "/b";
    for (long i = 0; i < count; ++i) {
        if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) {
            std::fprintf(stderr, "swap: %s\n", std::strerror(errno));
            return 1;
        }
    }
    return 0;
}

int store(const std::string& path, const std::string& stop)
{
    long stores = 0;
    long refused = 0;
    long failed = 0;
    // Checked every 64 stores only: an access() per store would slow the side being measured.
    for (long i = 0; (i % 64 != 0) || access(stop.c_str(), F_OK) != 0; ++i) {
        int error = 0;
        if (write_file_safely(path, "left a\n", &error)) {
            ++stores;
        } else if (error == kUntrustedLink) {
            ++refused;
        } else {
            ++failed;
        }
    }
    std::printf("stores %ld refused %ld failed %ld\n", stores, refused, failed);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "swap") == 0) {
        return swap(argv[2], std::atol(argv[3]));
    }
    if (argc == 4 && std::strcmp(argv[1], "store") == 0) {
        return store(argv[2], argv[3]);
    }
    std::fprintf(stderr, "usage: brondel_swap_bench swap FOLDER COUNT | store PATH STOP\n");
    return 2;
}
