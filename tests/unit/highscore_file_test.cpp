// tests/unit/highscore_file_test.cpp: highscore.dat's bytes, the check value, the queries, the
// merge of a new result and the table that comes with the game.
#include "highscore/highscore_file.h"
#include "highscore/table_update.h"
#include "store/complemented_line.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace
{

// One entry as plain values, in the order in which its three lines follow each other in the file.
struct Row {
    std::string name;
    int score;
    int lines;
};

// The file for these rows, with its check line holding check_line (the true check value when
// absent).
std::string table_bytes(const std::vector<Row>& rows, const std::string* check_line = nullptr)
{
    // Zeroed, so that ranks without a row count as 0 in the check value. rows must hold at most
    // kRanks entries, because its index is used directly for both arrays.
    int scores[kRanks] = {};
    int lines[kRanks] = {};
    std::string bytes;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        scores[k] = rows[k].score;
        lines[k] = rows[k].lines;
        bytes += encode_field(rows[k].name, kFieldWidth) +
                 encode_number(rows[k].score, kFieldWidth) +
                 encode_number(rows[k].lines, kFieldWidth);
    }
    return bytes + (check_line ? *check_line : encode_number(check_value(scores, lines), 255));
}

// Ranks 1 to 14 with the scores 1000, 950, ... 350 and the lines 30, 28, ... 4.
std::vector<Row> example_rows()
{
    std::vector<Row> rows;
    for (int k = 0; k < kRanks; ++k) {
        // The names run from "pa" to "pn". They are told apart by letters because decode_name
        // stops at a digit.
        rows.push_back(
            {"p" + std::string(1, static_cast<char>('a' + k)), 1000 - 50 * k, 30 - 2 * k});
    }
    return rows;
}

int count_lines(const std::string& bytes)
{
    return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

} // namespace

TEST(HighscoreFile, FieldBytes)
{
    const std::string abc = encode_field("abc", kFieldWidth);
    // A field's 100 bytes plus the line break. Each byte of the text is stored as its bitwise
    // complement, so 'a', 0x61, becomes 0x9E, and the 0xFF filler is the complement of a zero
    // byte.
    ASSERT_EQ(abc.size(), 101u);
    EXPECT_EQ(abc.substr(0, 3), "\x9E\x9D\x9C");
    EXPECT_EQ(abc.substr(3, 97), std::string(97, '\xFF'));
    EXPECT_EQ(abc.back(), '\n');
    EXPECT_EQ(encode_number(-37, kCheckWidth).size(), 256u);
    EXPECT_EQ(encode_number(-37, kCheckWidth).substr(0, 3), complement("-37"));
}

TEST(HighscoreFile, DecodingNumbersAndNames)
{
    // Each text is decoded both as a number and as a name, so a row also shows what the other
    // decoder makes of it: digits give an empty name and letters give 0. Numbers skip leading
    // blanks, accept a sign and end at the first other character; names take lower-case letters
    // only.
    const struct {
        const char* what;
        std::string text;
        int number;
        std::string name;
    } cases[] = {
        {"plain", "1234", 1234, ""},
        {"leading zeros", "0042", 42, ""},
        {"blanks and a plus", " \t+7", 7, ""},
        {"negative", "-15x", -15, ""},
        {"no digits", "abc", 0, "abc"},
        {"empty", "", 0, ""},
        {"only the first ten bytes count", "12345678901", 1234567890, ""},
        {"wraps like the check value", "4294967295", -1, ""},
        {"name stops at a capital", "abCde", 0, "ab"},
        {"name stops at a digit", "ab1", 0, "ab"},
        {"name of at most ten letters", "abcdefghijkl", 0, "abcdefghij"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode_number(complement(c.text)), c.number);
        EXPECT_EQ(decode_name(complement(c.text)), c.name);
    }
    // INT_MIN has eleven characters, one more than decode_number reads by default. Without the
    // larger limit the last digit would be lost and the result would be -214748364.
    EXPECT_EQ(decode_number(complement("-2147483648"), kCheckDecodeBytes), INT_MIN);
}

TEST(HighscoreFile, SplittingLines)
{
    // A line keeps at most 255 bytes, and what follows up to the line break is dropped rather than
    // starting a new line. A CR is removed only directly before the LF, even where it is the 256th
    // byte. A last line needs no break, but a final break adds no empty line.
    const struct {
        const char* what;
        std::string bytes;
        TableLines lines;
    } cases[] = {
        {"LF and CR LF alike", "ab\ncd\r\nef", {"ab", "cd", "ef"}},
        {"empty lines count", "\n\n", {"", ""}},
        {"a CR inside a line stays", "a\rb\n", {"a\rb"}},
        {"nothing", "", {}},
        {"a long line is cut", std::string(300, 'x') + "\r\ny", {std::string(255, 'x'), "y"}},
        {"a CR just past the kept bytes", std::string(255, 'x') + "\r\n", {std::string(255, 'x')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(split_table(c.bytes), c.lines);
    }
    EXPECT_EQ(split_table(std::string(10000, '\n')).size(), 43u) << "nothing after line 43";
    // The second argument lowers the limit on lines, so a caller can stop before the whole table
    // is split.
    EXPECT_EQ(split_table("a\nb\nc\n", 2), (TableLines{"a", "b"}));
}

TEST(HighscoreFile, CheckValue)
{
    // Builds a table from its first ranks, given as score and lines, leaves the others at 0 and
    // returns its check value.
    const auto with = [](std::initializer_list<std::pair<int, int>> firsts) {
        struct Table {
            int scores[kRanks] = {};
            int lines[kRanks] = {};
        } t;
        int k = 0;
        for (const auto& p : firsts) {
            t.scores[k] = p.first;
            t.lines[k] = p.second;
            ++k;
        }
        return check_value(t.scores, t.lines);
    };
    // The example table: S 9450, L 238, l2 28.
    int scores[kRanks];
    int lines[kRanks];
    for (int k = 0; k < kRanks; ++k) {
        scores[k] = 1000 - 50 * k;
        lines[k] = 30 - 2 * k;
    }
    // The value is the remainder of L by l2, plus S, plus the best score times l2, where S and L
    // are the sums of scores and lines and l2 is rank 2's lines. Here 238 % 28 = 14, and 14 + 9450
    // + 1000 * 28 = 37464.
    EXPECT_EQ(check_value(scores, lines), 37464);

    // Worked out in 64 bits, where 8000000002 fits, then reduced modulo 2^32 to 3705032706. That
    // is above INT_MAX, so the expected int is 2^32 less: -589934590.
    const int64_t wrapped = (2000000000LL * 3 + 2000000000LL + 2) % (1LL << 32);
    // With l2 at 0 there is nothing to divide by, so the remainder and the product both drop out
    // and the sum of scores is left. In the INT_MIN row the lines add up to INT_MIN and l2 is -1,
    // a division that overflows in C++, so the remainder has to count as 0 without being computed.
    const struct {
        const char* what;
        int value;
        int expected;
    } cases[] = {
        {"rank 2 without lines: no remainder", with({{500, 7}, {400, 0}}), 900},
        {"a single entry: no remainder", with({{500, 7}}), 500},
        {"remainder truncates towards zero", with({{10, -10}, {0, 3}}), -1 + 10 + 30},
        {"remainder of INT_MIN by -1", with({{5, INT_MIN + 1}, {0, -1}}), 5 - 5},
        {"wraps at 32 bits", with({{2000000000, 2}, {0, 3}}),
         static_cast<int>(wrapped - (1LL << 32))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value, c.expected);
    }
}

TEST(HighscoreFile, Validity)
{
    const std::vector<Row> rows = example_rows();
    std::vector<Row> renamed = rows;
    // Names do not enter the check value, so this table still matches the old check line.
    renamed[3].name = "zed";
    const std::string good = encode_number(37464, kCheckWidth);
    const std::string off_by_one = encode_number(37465, kCheckWidth);
    // The stored check is compared as a number, not as bytes, so padding it with zeros to ten
    // digits changes nothing.
    const std::string zeros = complement("0000037464") + "\n";
    std::string short_fields;
    for (const Row& r : rows) {
        short_fields += encode_field(r.name, kFieldWidth) + complement(std::to_string(r.score)) +
                        "\n" + complement(std::to_string(r.lines)) + "\n";
    }
    std::string crlf;
    // Replacing every '\n' is correct here because no encoded byte equals it: complemented
    // letters, digits and filler all lie above 0x7F.
    for (const char c : table_bytes(rows)) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    std::string long_line = table_bytes(rows);
    // 101 skips rank 1's name line and 100 more reaches the break of its score line. The filler
    // goes in just before that break, so the digits stay at the front, within the 255 bytes that
    // are kept.
    long_line.insert(101 + 100, std::string(500, '\xFF')); // rank 1's score line, 600 bytes
    const std::string full = table_bytes(rows);
    std::vector<Row> edited = rows;
    // One point more on rank 6 raises only the sum of scores, so the value becomes 37465 while the
    // check line still says 37464.
    edited[5].score += 1;

    const struct {
        const char* what;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"the example table", table_bytes(rows, &good), true},
        {"a check one too high", table_bytes(rows, &off_by_one), false},
        {"a name changed", table_bytes(renamed, &good), true},
        {"a check line with leading zeros", table_bytes(rows, &zeros), true},
        {"number fields without filler", short_fields + good, true},
        {"CR LF line breaks", crlf, true},
        {"a line longer than 255 bytes", long_line, true},
        {"lines after line 43", full + "junk\n" + encode_number(1, 100), true},
        {"no final line break", full.substr(0, full.size() - 1), true},
        {"42 lines", full.substr(0, 42 * 101), false},
        {"a score edited", table_bytes(edited, &good), false},
        {"empty file: V and the stored value are 0", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(table_is_valid(split_table(c.bytes)), c.valid);
    }
}

TEST(HighscoreFile, BestScoreAndEntry)
{
    std::vector<Row> rows = example_rows();
    const TableLines full = split_table(table_bytes(rows));
    // The rows are changed step by step between the calls, so each table has to be built before
    // the next change.
    rows.back().score = 0;
    const TableLines with_zero = split_table(table_bytes(rows));
    // Thirteen rows and a check line make 40 lines. The check line stands where rank 14's name
    // would be, and rank 14 has no score line at all.
    rows.pop_back();
    const TableLines thirteen = split_table(table_bytes(rows));
    const TableLines none;

    EXPECT_EQ(best_score(full), 1000);
    EXPECT_EQ(best_score(split_table(complement("x") + "\n")), 0) << "a single line";
    EXPECT_EQ(best_score({}), 0);

    // A score enters when it is at least as high as some stored score, and a missing score line
    // reads as 0. That is why 0 gets into the short and empty tables but not into the full one,
    // whose lowest score is 350.
    const struct {
        const char* what;
        const TableLines& table;
        int score;
        bool enters;
    } cases[] = {
        {"ties rank 14", full, 350, true},
        {"one below rank 14", full, 349, false},
        {"above rank 1", full, 5000, true},
        {"0 into a full table", full, 0, false},
        {"0 where a stored score is 0", with_zero, 0, true},
        {"0 into 13 entries", thirteen, 0, true},
        {"a missing or empty file", none, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(enters_table(c.table, c.score), c.enters);
    }
}

TEST(HighscoreMerge, PlacesTheNewEntry)
{
    const std::vector<Row> rows = example_rows();
    const TableLines old = split_table(table_bytes(rows));
    // The expected ranks follow from the scores 1000 - 50 * k: 700 is the score at index 6, so a
    // tie there takes index 6 and pushes the old entry to 7.
    const struct {
        const char* what;
        int score;
        int rank; // 0-based
    } cases[] = {
        {"a tie with rank 1 goes above it", 1000, 0},
        {"between ranks", 960, 1},
        {"a tie in the middle goes above", 700, 6},
        {"a tie with rank 14 replaces it", 350, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TableLines merged = split_table(updated_table(old, "neu", c.score, 77));
        // Fatal, because the checks below index the lines directly.
        ASSERT_EQ(merged.size(), 43u);
        EXPECT_TRUE(table_is_valid(merged));
        EXPECT_EQ(decode_name(merged[3 * c.rank]), "neu");
        EXPECT_EQ(decode_number(merged[3 * c.rank + 1]), c.score);
        EXPECT_EQ(decode_number(merged[3 * c.rank + 2]), 77);
        // Kept entries are the old lines byte for byte, those below the new one a rank lower;
        // the old rank 14 drops out.
        for (int k = 0; k < kRanks - 1; ++k) {
            const int to = k < c.rank ? k : k + 1;
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(merged[3 * to + i], old[3 * k + i]) << "old rank " << k + 1;
            }
        }
    }
}

TEST(HighscoreMerge, ShortAndDamagedTables)
{
    // A table of two entries, one cut inside an entry, and none: the new entry goes in, empty
    // entries fill the ranks, and the check line is line 43.
    const std::string two = table_bytes({{"ab", 500, 5}, {"cd", 300, 3}});
    // The cuts at multiples of 101 bytes fall on line ends and leave out the check line. With four
    // lines kept, "cd" has a name but no score, so a new score of 1 goes above it. The binary junk
    // needs its length spelled out because it starts with a zero byte, which would end a plain
    // string literal.
    const struct {
        const char* what;
        std::string bytes;
        int score;
        std::vector<std::string> names;
    } cases[] = {
        {"beats none of two", two.substr(0, 6 * 101), 100, {"ab", "cd", "neu", ""}},
        {"beats the second of two", two.substr(0, 6 * 101), 400, {"ab", "neu", "cd", ""}},
        {"no entries", "", 0, {"neu", ""}},
        {"ends after a name line: its score reads as 0",
         two.substr(0, 4 * 101),
         1,
         {"ab", "neu", "cd", ""}},
        {"binary junk", std::string("\x00\x01\x02\n\x7f", 5), 3, {"neu", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = updated_table(split_table(c.bytes), "neu", c.score, 1);
        const TableLines merged = split_table(bytes);
        EXPECT_EQ(count_lines(bytes), 43);
        EXPECT_TRUE(table_is_valid(merged));
        for (std::size_t k = 0; k < c.names.size(); ++k) {
            EXPECT_EQ(decode_name(merged[3 * k]), c.names[k]) << "rank " << k + 1;
        }
        // No case fills more than three ranks, so the last one must be filler whose score line, at
        // index 40, reads as 0.
        EXPECT_EQ(decode_number(merged[3 * 13 + 1]), 0) << "rank 14 is an empty entry";
    }
}

TEST(HighscoreMerge, EveryStoreIntoAValidTableIsValid)
{
    // A fixed seed, so that a failing round can be run again.
    std::mt19937 rng(4);
    for (int round = 0; round < 2000; ++round) {
        // Scores from a small range make ties common; some tables are huge to make V wrap.
        const int top = round % 5 == 0 ? INT_MAX : 60;
        // One distribution serves scores and line counts alike. It includes 0, so rank 2 can have
        // no lines, the case in which the check value has no remainder.
        std::uniform_int_distribution<int> any(0, top);
        std::vector<int> scores(kRanks);
        for (int& s : scores) {
            s = any(rng);
        }
        // Sorting through reverse iterators puts the highest score first. The expected rank below
        // is found by a search that relies on this order.
        std::sort(scores.rbegin(), scores.rend());
        std::vector<Row> rows;
        for (int k = 0; k < kRanks; ++k) {
            rows.push_back({"r", scores[k], any(rng)});
        }
        const TableLines old = split_table(table_bytes(rows));
        ASSERT_TRUE(table_is_valid(old));
        const int score = any(rng);
        SCOPED_TRACE(::testing::Message() << "round " << round << ", score " << score);
        const std::string bytes = updated_table(old, "neu", score, any(rng));
        const TableLines merged = split_table(bytes);
        ASSERT_EQ(count_lines(bytes), 43);
        ASSERT_TRUE(table_is_valid(merged));
        // The first rank whose score the new one equals or beats. When there is none the search
        // ends at scores.end(), which gives 14, one past the last index.
        const int rank = static_cast<int>(
            std::find_if(scores.begin(), scores.end(), [&](int s) { return score >= s; }) -
            scores.begin());
        EXPECT_EQ(enters_table(old, score), rank < kRanks);
        // With rank at 14 no k matches, so this loop then expects all the old names and no "neu".
        for (int k = 0; k < kRanks; ++k) {
            const std::string expected = k == rank ? "neu" : "r";
            ASSERT_EQ(decode_name(merged[3 * k]), expected) << "rank " << k + 1;
        }
    }
}

TEST(HighscoreMerge, ACheckValueOfElevenCharactersReadsBack)
{
    // The new entry becomes rank 2 with 1 line: V = 0 + 1500000000 + 1500000000 * 1 wraps to
    // -1294967296, eleven characters, which a reader of ten bytes would take for -129496729.
    const TableLines old = split_table(table_bytes({{"a", 1500000000, 9}, {"b", 0, 2}}));
    const TableLines merged = split_table(updated_table(old, "c", 0, 1));
    ASSERT_EQ(merged.size(), 43u);
    // Confirms that the example really has eleven characters: a value of -1000000000 or lower
    // needs ten digits and the sign. Index 42 is the check line.
    EXPECT_LE(decode_number(merged[42], kCheckDecodeBytes), -1000000000);
    EXPECT_TRUE(table_is_valid(merged));
}

TEST(HighscoreFile, TheShippedTable)
{
    const std::string bytes = encode_table(kShippedTable);
    const TableLines table = split_table(bytes);
    ASSERT_EQ(count_lines(bytes), 43);
    EXPECT_TRUE(table_is_valid(table));
    // The filler byte after the three letters shows that the first name is exactly "ada" and not a
    // longer one.
    EXPECT_EQ(bytes.substr(0, 4), complement("ada") + "\xFF");
    EXPECT_EQ(decode_number(table[3 * 13 + 1]), kShippedTable[13].score);
    // A tie with rank 14 is enough to enter.
    EXPECT_TRUE(enters_table(table, kShippedTable[13].score)) << "a modest score gets in";

    // A missing file is recreated; one that exists, even damaged, is left as it is.
    unlink(kHighscoreFile);
    ensure_highscore_file();
    EXPECT_EQ(file_bytes(kHighscoreFile), bytes);
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the next call looks at it.
    std::ofstream(kHighscoreFile, std::ios::binary) << "damaged";
    EXPECT_TRUE(ensure_highscore_file());
    EXPECT_EQ(file_bytes(kHighscoreFile), "damaged");
    unlink(kHighscoreFile);

    // A link to a missing file is the player's to mend: nothing is made, and the caller is told.
    ASSERT_EQ(symlink("elsewhere.dat", kHighscoreFile), 0);
    EXPECT_FALSE(ensure_highscore_file());
    // Creating the file through the link would have made its target, so the target is checked too.
    EXPECT_NE(access("elsewhere.dat", F_OK), 0);
    unlink(kHighscoreFile);
}

TEST(HighscoreFile, ReadingTheFile)
{
    unlink(kHighscoreFile);
    // Starts at a value other than the expected one, so the check below passes only if read_table
    // sets it.
    ReadState found = ReadState::read;
    EXPECT_TRUE(read_table(kHighscoreFile, kTableLines, &found).empty());
    EXPECT_EQ(found, ReadState::missing);

    // Text mode on this platform keeps bytes as they are; the file reads like its bytes.
    const std::string bytes = table_bytes(example_rows()) + "\r\n" + std::string(70000, 'z');
    std::ofstream(kHighscoreFile, std::ios::binary) << bytes;
    EXPECT_EQ(read_table(kHighscoreFile, kTableLines, &found), split_table(bytes));
    EXPECT_EQ(found, ReadState::too_long) << "more than a table holds";

    // The file is still the overlong one here. 975 lies between 1000 and 950, so the entry becomes
    // rank 2 and its name is line index 3. The store writes a table of 43 lines, and the long tail
    // is gone.
    ASSERT_TRUE(store_highscore("neu", 975, 3));
    const TableLines stored = read_table(kHighscoreFile);
    EXPECT_TRUE(table_is_valid(stored));
    EXPECT_EQ(decode_name(stored[3]), "neu");
    EXPECT_EQ(count_lines(file_bytes(kHighscoreFile)), 43);
    unlink(kHighscoreFile);
}

TEST(HighscoreSetAside, WithEveryNameTakenThePlayerIsToldWhatWasTriedAndWhatToDo)
{
    // After 1,000 damaged tables set aside, a thousand and first has no name left.
    std::vector<std::string> taken;
    // The first name has no number and the later ones end in ".2", ".3" and so on, so all the
    // names that may be tried exist before the call.
    for (int n = 1; n <= kAsideNames; ++n) {
        taken.push_back(std::string(kHighscoreFile) + kDamagedSuffix +
                        (n > 1 ? "." + std::to_string(n) : ""));
        put_file(taken.back(), "older");
    }
    // The shipped table with a wrong check line.
    const std::string shipped = encode_table(kShippedTable);
    // The check line is kCheckWidth bytes and a line break, the last 256 bytes of the file.
    // Cutting exactly these leaves the 42 entry lines unchanged.
    const std::string damaged =
        shipped.substr(0, shipped.size() - kCheckWidth - 1) + encode_number(1, kCheckWidth);
    put_file(kHighscoreFile, damaged);
    std::string moved_to;
    int error = 0;
    EXPECT_FALSE(set_aside_damaged_table(moved_to, &error));
    EXPECT_EQ(error, kNoNameLeft);
    EXPECT_TRUE(file_bytes(kHighscoreFile) == damaged) << "left where it was";
    EXPECT_EQ(file_bytes(taken.back()), "older") << "nothing written over";

    std::string said;
    // The lines are joined with breaks in between, so each phrase looked for below must stand
    // whole within one line of the message.
    for (const std::string& line : set_aside_failure_lines("~/highscore.dat", error)) {
        said += line + "\n";
    }
    for (const char* words : {"highscore.dat.damaged", ".2 to .1000", "are all taken",
                              "Your result was not stored", "Move the set-aside tables"}) {
        EXPECT_NE(said.find(words), std::string::npos) << words << " missing from:\n" << said;
    }
    // These files lie in the working directory, where a later test that sets a table aside would
    // find every name taken.
    for (const std::string& name : taken) {
        unlink(name.c_str());
    }
    unlink(kHighscoreFile);
}
