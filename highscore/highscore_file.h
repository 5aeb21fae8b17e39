// highscore/highscore_file.h: the file highscore.dat: its lines, their encoding, the check value
// and the table that comes with the game.
#pragma once

#include "store/safe_file.h"

#include <cstddef>
#include <string>
#include <vector>

constexpr const char* kHighscoreFile = "highscore.dat";
constexpr const char* kHighscoreError = "There is an error in your highscore.dat - file.";

// The file holds 14 entries of three lines each (name, score, lines), rank 1 first, then the check
// line: 43 lines in all.
constexpr int kRanks = 14;
constexpr int kCheckLine = 3 * kRanks; // index of the check line, the 43rd
constexpr int kTableLines = kCheckLine + 1;

constexpr int kFieldWidth = 100; // bytes of a stored name, score or lines field
constexpr int kCheckWidth = 255; // bytes of the stored check field

// A line longer than this is read to its line break and cut here.
constexpr std::size_t kLineKeep = 255;

// The most a table can take: 43 lines of the kept bytes and a CR LF break. Bytes beyond are never
// read; a file that has them holds more than a table, and fails its check as damaged.
constexpr std::size_t kMaxTableBytes = kTableLines * (kLineKeep + 2);

// Readers decode only the first bytes of a line: ten hold every non-negative 32-bit number, the
// largest a score or line count can be. The check value can wrap to a negative number of eleven
// characters ("-2147483648"), so its line is read one byte further; with ten, such a table would
// fail its own test.
constexpr std::size_t kEntryDecodeBytes = 10;
constexpr std::size_t kCheckDecodeBytes = 11;

// The lines of a table as read: at most the first max_lines within the first kMaxTableBytes
// bytes, each without its line break (LF or CR LF) and cut to kLineKeep bytes.
using TableLines = std::vector<std::string>;

// A field as stored, line break included: text filled with zero bytes to width, every byte
// complemented (255 - b). Text longer than width is cut.
std::string encode_field(const std::string& text, int width);
std::string encode_number(int value, int width);

// The number at the start of the first `bytes` bytes of a stored line, complemented back: leading
// white space skipped, one sign, then digits; no digits read as 0. A number too large for 32 bits
// wraps as the check arithmetic does.
int decode_number(const std::string& line, std::size_t bytes = kEntryDecodeBytes);

// The run of letters a-z at the start of a stored name line, at most 10.
std::string decode_name(const std::string& line);

// The lines of a file's bytes, read as the game reads the file.
TableLines split_table(const std::string& bytes, int max_lines = kTableLines);

// Reads the named file's lines. A file that is missing or cannot be read reads as no lines; state
// and error, when given, tell which and why (as read_state_file does).
TableLines read_table(const char* path, int max_lines = kTableLines, ReadState* state = nullptr,
                      int* error = nullptr);

// V = (L mod l2) + S + s1 * l2 over 14 scores and line counts: S the sum of the scores, L the sum
// of the line counts, s1 rank 1's score, l2 rank 2's line count; 32-bit two's complement with
// wrap-around. The remainder truncates towards zero and counts as 0 when l2 is 0.
int check_value(const int scores[kRanks], const int lines[kRanks]);

// The check value computed from a table's entry lines; missing lines count as 0.
int table_check_value(const TableLines& table);

// True when the check line, line 43, holds the check value of the entries before it. A table that
// ends before line 43 has a stored value of 0.
bool table_is_valid(const TableLines& table);

// The score of rank 1, or 0 without a second line.
int best_score(const TableLines& table);

// True when a game of this score enters the table: it reaches a stored score, or the table has
// fewer than 14 score lines.
bool enters_table(const TableLines& table, int score);

// One result, for the table that comes with the game.
struct Entry {
    const char* name;
    int score;
    int lines;
};

// Modest results, so that a new player gets in soon.
constexpr Entry kShippedTable[kRanks] = {
    {"ada", 3000, 24},  {"brona", 2600, 21}, {"corin", 2200, 18}, {"delia", 1900, 15},
    {"emil", 1600, 13}, {"fenna", 1350, 11}, {"gus", 1100, 9},    {"hilde", 900, 7},
    {"ivo", 720, 6},    {"juna", 560, 5},    {"kasper", 420, 4},  {"lotte", 300, 3},
    {"milo", 200, 2},   {"nora", 100, 1},
};

// The bytes of a whole file for 14 entries: their fields, then the check line.
std::string encode_table(const Entry (&entries)[kRanks]);

// A missing highscore.dat is never an error: writes the table that comes with the game in its
// place. A file that exists is left alone, whatever it holds. A symbolic link to a missing file is
// left alone too, for the player to see to: returns false for it, and true otherwise.
bool ensure_highscore_file();
