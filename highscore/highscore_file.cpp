// highscore/highscore_file.cpp: the codec of highscore.dat, its check value and the shipped table.
#include "highscore/highscore_file.h"

#include "store/complemented_line.h"
#include "store/safe_file.h"

#include <cstdint>
#include <cstdio>

namespace
{

constexpr bool is_name(const char* name)
{
    int n = 0;
    for (; name[n] != '\0'; ++n) {
        if (name[n] < 'a' || name[n] > 'z') {
            return false;
        }
    }
    return n >= 1 && n <= 6;
}

constexpr bool shipped_table_is_sound()
{
    for (int k = 0; k < kRanks; ++k) {
        const Entry& e = kShippedTable[k];
        if (!is_name(e.name) || e.score < 0 || e.lines < 0) {
            return false;
        }
        if (k > 0 && e.score > kShippedTable[k - 1].score) {
            return false;
        }
    }
    return true;
}
static_assert(shipped_table_is_sound(), "names of 1 to 6 letters a-z, scores never rising");
static_assert(kShippedTable[1].lines != 0, "rank 2's line count divides in the check value");

// Converts without relying on the implementation-defined conversion of large unsigned values.
int32_t to_int32(uint32_t v)
{
    return v <= INT32_MAX ? static_cast<int32_t>(v) : -static_cast<int32_t>(~v) - 1;
}

bool is_space(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Splits the first end bytes into lines as the readers see them.
TableLines split_lines(const std::string& bytes, std::size_t end, int max_lines)
{
    std::size_t i = 0;
    const auto next = [&]() { return i < end ? static_cast<unsigned char>(bytes[i++]) : EOF; };
    TableLines lines;
    while (static_cast<int>(lines.size()) < max_lines) {
        std::string line;
        std::size_t length = 0;
        bool cr_last = false;
        int c;
        while ((c = next()) != EOF && c != '\n') {
            // One byte past the kept ones is held, so that a CR ending the kept part can still be
            // told from a CR ending the line.
            if (line.size() <= kLineKeep) {
                line.push_back(static_cast<char>(c));
            }
            ++length;
            cr_last = c == '\r';
        }
        if (c == EOF && length == 0) {
            break;
        }
        // The CR of a CR LF line break belongs to the break, not to the line.
        if (cr_last && length <= kLineKeep + 1) {
            line.pop_back();
        }
        if (line.size() > kLineKeep) {
            line.resize(kLineKeep);
        }
        lines.push_back(std::move(line));
        if (c == EOF) {
            break;
        }
    }
    return lines;
}

const std::string& line_or_empty(const TableLines& table, std::size_t i)
{
    static const std::string empty;
    return i < table.size() ? table[i] : empty;
}

} // namespace

std::string encode_field(const std::string& text, int width)
{
    return complemented_line(text, static_cast<std::size_t>(width));
}

std::string encode_number(int value, int width)
{
    return encode_field(std::to_string(value), width);
}

int decode_number(const std::string& line, std::size_t bytes)
{
    const std::size_t n = line.size() < bytes ? line.size() : bytes;
    std::size_t i = 0;
    auto at = [&](std::size_t j) { return complement(static_cast<unsigned char>(line[j])); };
    while (i < n && is_space(at(i))) {
        ++i;
    }
    bool negative = false;
    if (i < n && (at(i) == '-' || at(i) == '+')) {
        negative = at(i) == '-';
        ++i;
    }
    // At most 11 bytes are decoded, so the magnitude fits easily; it wraps to 32 bits at the end.
    uint32_t magnitude = 0;
    for (; i < n && at(i) >= '0' && at(i) <= '9'; ++i) {
        magnitude = magnitude * 10u + static_cast<uint32_t>(at(i) - '0');
    }
    return to_int32(negative ? 0u - magnitude : magnitude);
}

std::string decode_name(const std::string& line)
{
    std::string name;
    for (std::size_t i = 0; i < line.size() && i < 10; ++i) {
        const unsigned char c = complement(static_cast<unsigned char>(line[i]));
        if (c < 'a' || c > 'z') {
            break;
        }
        name.push_back(static_cast<char>(c));
    }
    return name;
}

TableLines split_table(const std::string& bytes, int max_lines)
{
    const std::size_t end = bytes.size() < kMaxTableBytes ? bytes.size() : kMaxTableBytes;
    return split_lines(bytes, end, max_lines);
}

TableLines read_table(const char* path, int max_lines, ReadState* state, int* error)
{
    std::string bytes;
    const ReadState found = read_state_file(path, kMaxTableBytes, bytes, error);
    if (state) {
        *state = found;
    }
    return split_table(bytes, max_lines);
}

int check_value(const int scores[kRanks], const int lines[kRanks])
{
    uint32_t sum_scores = 0;
    uint32_t sum_lines = 0;
    for (int k = 0; k < kRanks; ++k) {
        sum_scores += static_cast<uint32_t>(scores[k]);
        sum_lines += static_cast<uint32_t>(lines[k]);
    }
    const int32_t total_lines = to_int32(sum_lines);
    const int32_t l2 = lines[1];
    // x % -1 is 0 for every x, and INT_MIN % -1 would trap.
    const int32_t remainder = (l2 == 0 || l2 == -1) ? 0 : total_lines % l2;
    const uint32_t v = static_cast<uint32_t>(remainder) + sum_scores +
                       static_cast<uint32_t>(scores[0]) * static_cast<uint32_t>(l2);
    return to_int32(v);
}

int table_check_value(const TableLines& table)
{
    int scores[kRanks];
    int lines[kRanks];
    for (int k = 0; k < kRanks; ++k) {
        scores[k] = decode_number(line_or_empty(table, 3 * k + 1));
        lines[k] = decode_number(line_or_empty(table, 3 * k + 2));
    }
    return check_value(scores, lines);
}

bool table_is_valid(const TableLines& table)
{
    const int stored = decode_number(line_or_empty(table, kCheckLine), kCheckDecodeBytes);
    return stored == table_check_value(table);
}

int best_score(const TableLines& table)
{
    return decode_number(line_or_empty(table, 1));
}

bool enters_table(const TableLines& table, int score)
{
    int read = 0;
    bool enters = false;
    for (int k = 0; k < kRanks && 3u * k + 1 < table.size(); ++k) {
        enters = enters || score >= decode_number(table[3 * k + 1]);
        ++read;
    }
    return enters || read < kRanks;
}

std::string encode_table(const Entry (&entries)[kRanks])
{
    int scores[kRanks];
    int lines[kRanks];
    std::string bytes;
    for (int k = 0; k < kRanks; ++k) {
        scores[k] = entries[k].score;
        lines[k] = entries[k].lines;
        bytes += encode_field(entries[k].name, kFieldWidth);
        bytes += encode_number(entries[k].score, kFieldWidth);
        bytes += encode_number(entries[k].lines, kFieldWidth);
    }
    return bytes + encode_number(check_value(scores, lines), kCheckWidth);
}

bool ensure_highscore_file()
{
    // Only a file that is not there at all is replaced; a damaged one is the player's to see.
    return write_if_absent(kHighscoreFile, encode_table(kShippedTable));
}
