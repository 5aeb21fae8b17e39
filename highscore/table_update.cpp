// highscore/table_update.cpp: the merge and the rewrite of highscore.dat.
#include "highscore/table_update.h"

#include "store/safe_file.h"

#include <array>
#include <vector>

namespace
{

// One entry as its three stored lines, without line breaks.
using StoredEntry = std::array<std::string, 3>;

StoredEntry encoded_entry(const std::string& name, int score, int lines)
{
    auto without_break = [](std::string field) {
        field.pop_back();
        return field;
    };
    return {without_break(encode_field(name, kFieldWidth)),
            without_break(encode_number(score, kFieldWidth)),
            without_break(encode_number(lines, kFieldWidth))};
}

} // namespace

std::string updated_table(const TableLines& table, const std::string& name, int score, int lines)
{
    std::vector<StoredEntry> entries;
    for (std::size_t first = 0; first < table.size() && entries.size() < kRanks; first += 3) {
        StoredEntry e;
        for (std::size_t i = 0; i < 3; ++i) {
            e[i] = first + i < table.size() ? table[first + i] : std::string();
        }
        entries.push_back(e);
    }
    // The test reads the check value only from line 43, so a short table is filled up with
    // empty entries rather than written with its check line straight after its last entry.
    while (entries.size() < kRanks) {
        entries.push_back(encoded_entry("", 0, 0));
    }
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // The same decoding as the test's, so that the check value written is the one it computes.
        if (score >= decode_number(entries[k][1])) {
            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(k),
                           encoded_entry(name, score, lines));
            entries.pop_back();
            break;
        }
    }

    TableLines merged;
    std::string bytes;
    for (const StoredEntry& e : entries) {
        for (const std::string& line : e) {
            merged.push_back(line);
            bytes += line;
            bytes += '\n';
        }
    }
    return bytes + encode_number(table_check_value(merged), kCheckWidth);
}

bool store_highscore(const std::string& name, int score, int lines, int* error, bool* unreadable)
{
    return store_locked(
        kHighscoreFile, lock_deadline(),
        [&](const StateLock& lock, int* why) {
            ReadState state = ReadState::read;
            const TableLines table = read_table(kHighscoreFile, kCheckLine, &state, why);
            if (unreadable) {
                *unreadable = state == ReadState::unreadable;
            }
            if (state == ReadState::unreadable) {
                return false;
            }
            return write_locked(lock, kHighscoreFile, updated_table(table, name, score, lines),
                                why);
        },
        error);
}

bool set_aside_damaged_table(std::string& moved_to, int* error)
{
    moved_to.clear();
    const StateLock lock(kHighscoreFile);
    // Moved while another copy stores into it, the damaged file would take that result along.
    if (!lock.held(error)) {
        return false;
    }
    // Another copy of the game may have dealt with it since the table was tested.
    ReadState state = ReadState::read;
    const TableLines table = read_table(kHighscoreFile, kTableLines, &state);
    if (state != ReadState::too_long && table_is_valid(table)) {
        return true;
    }
    if (!move_aside(kHighscoreFile, kDamagedSuffix, moved_to, error)) {
        return false;
    }
    // A table that cannot be written now is made by the next store, as for a missing one.
    write_file_safely(kHighscoreFile, encode_table(kShippedTable));
    return true;
}

std::vector<std::string> set_aside_failure_lines(const std::string& shown, int error)
{
    std::vector<std::string> lines = {kHighscoreError, shown};
    if (error == kNoNameLeft) {
        lines.push_back("It could not be set aside: " + std::string(kHighscoreFile) +
                        kDamagedSuffix + " and the names numbered .2 to ." +
                        std::to_string(kAsideNames) + " after it are all taken.");
        lines.push_back("Your result was not stored; the file was left as it was. Move the "
                        "set-aside tables you no longer want out of the folder, and the next "
                        "game can set this one aside too.");
        return lines;
    }
    lines.push_back("It could not be moved to " + std::string(kHighscoreFile) + kDamagedSuffix +
                    " beside it: " + error_text(error));
    lines.push_back("Your result was not stored; the file was left as it was. Move or mend "
                    "the file yourself, or let the game write in its folder, and the next game "
                    "can store its result.");
    return lines;
}
