// fuzz/highscore_fuzz.cpp: arbitrary bytes as highscore.dat, through the decoder, the validity
// test, the queries and the store. Whatever the file holds, nothing may crash or read outside a
// buffer, the file must read the same from disk as from memory, and every store must write 43
// lines that pass the test, with the entries it keeps unchanged.
#include "highscore/highscore_file.h"
#include "highscore/table_update.h"
#include "store/complemented_line.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace
{

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "highscore_fuzz: %s\n", what);
        std::abort();
    }
}

void put_file(const char* name, const std::string& bytes)
{
    // A new file rather than a truncated one: ext4 flushes a truncated file when it is closed,
    // which would slow every run down to the disk's pace.
    std::remove(name);
    std::FILE* f = std::fopen(name, "wb");
    require(f != nullptr, "cannot write in the working directory");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string file_bytes(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Checks one store of score into the table read from bytes.
void check_store(const std::string& bytes, int score)
{
    const TableLines table = split_table(bytes);
    const std::string stored = updated_table(split_table(bytes, kCheckLine), "fuzz", score, 3);
    const TableLines merged = split_table(stored);
    require(std::count(stored.begin(), stored.end(), '\n') == kTableLines, "not 43 lines");
    require(merged.size() == kTableLines, "not 43 lines when read back");
    require(table_is_valid(merged), "a stored table fails the test");

    // The entries read, in order, are the stored ones without the new entry. The new entry is
    // found by its stored lines: a score of eleven characters (a large negative one) does not
    // read back as itself, since a number is read from its first ten.
    static const std::string new_name = complemented_field("fuzz", kFieldWidth);
    const std::string new_score = complemented_field(std::to_string(score), kFieldWidth);
    std::size_t placed = kRanks;
    for (std::size_t k = 0; k < kRanks; ++k) {
        if (merged[3 * k] == new_name && merged[3 * k + 1] == new_score) {
            placed = k;
            break;
        }
    }
    require(placed < kRanks || !enters_table(table, score) || score < 0,
            "a result that enters the table was not placed");
    const std::size_t old_entries = std::min<std::size_t>((table.size() + 2) / 3, kRanks);
    for (std::size_t k = 0, to = 0; k < old_entries && to < kRanks; ++k, ++to) {
        to += to == placed ? 1 : 0;
        for (std::size_t i = 0; i < 3 && to < kRanks; ++i) {
            const std::string old = 3 * k + i < table.size() ? table[3 * k + i] : std::string();
            // A CR at the very end of a line is taken for part of a line break when read back.
            const std::string back = merged[3 * to + i];
            require(back == old || (back + '\r' == old), "a kept entry changed");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const TableLines table = split_table(bytes);
    require(table.size() <= kTableLines, "more than 43 lines");
    for (const std::string& line : table) {
        require(line.size() <= kLineKeep, "a line longer than 255 bytes");
    }
    table_is_valid(table);
    best_score(table);

    // The first bytes also choose the new result's score.
    int32_t score = 0;
    std::memcpy(&score, data, std::min<size_t>(size, sizeof score));
    check_store(bytes, score);
    check_store(bytes, score & 0x7fff);

    // The file on disk reads exactly as its bytes do; for one input in 64 (a store syncs, which
    // is slow) the real store runs on it too.
    put_file(kHighscoreFile, bytes);
    require(read_table(kHighscoreFile) == table, "the file reads differently from its bytes");
    if (std::hash<std::string>()(bytes) % 64 == 0) {
        require(store_highscore("fuzz", score & 0x7fff, 1), "the store failed");
        require(table_is_valid(split_table(file_bytes(kHighscoreFile))), "a stored file fails");
    }
    return 0;
}
