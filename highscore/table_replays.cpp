// highscore/table_replays.cpp: the rows' replays.
#include "highscore/table_replays.h"

#include "play/replay_file.h"

#include <cerrno>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{

// Joins the three values in the order row_replay_name parses them: score 1200, 14 lines and name
// anna give 1200-14-anna. Rows equal in all three share one key, and table_replay_paths tells them
// apart by a number.
std::string row_key(const std::string& name, int score, int lines)
{
    return std::to_string(score) + "-" + std::to_string(lines) + "-" + name;
}

// True for a name table_replay_paths makes: digits, '-', digits, '-', letters, maybe '-' and
// digits, and the suffix. Nothing else in the folder is ever removed.
bool row_replay_name(const std::string& file)
{
    const std::string suffix = kReplaySuffix;
    // The length test comes first, since the subtraction after it would wrap around for a name
    // shorter than the suffix.
    if (file.size() <= suffix.size() ||
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string stem = file.substr(0, file.size() - suffix.size());
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < stem.size() && stem[at] >= '0' && stem[at] <= '9') {
            ++at;
        }
        return at > from;
    };
    // Steps past the character even when it is no dash, which does no harm because a false result
    // ends the parse.
    const auto dash = [&] { return at < stem.size() && stem[at++] == '-'; };
    if (!digits() || !dash() || !digits() || !dash()) {
        return false;
    }
    // May match no letters at all, so the row of an empty name, such as 0-0- before the suffix, is
    // recognised too.
    while (at < stem.size() && stem[at] >= 'a' && stem[at] <= 'z') {
        ++at;
    }
    return at == stem.size() || (dash() && digits() && at == stem.size());
}

bool exists(const std::string& path)
{
    // lstat does not follow links, so a link whose target is gone still counts as present.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Removes the row replays no row of paths names.
void remove_left_rows(const std::vector<std::string>& paths)
{
    const std::set<std::string> kept(paths.begin(), paths.end());
    DIR* folder = opendir(kReplayFolder);
    if (folder == nullptr) {
        return;
    }
    // Names are gathered first and unlinked after closedir, so the folder does not change under
    // readdir.
    std::vector<std::string> gone;
    while (const dirent* entry = readdir(folder)) {
        const std::string path = std::string(kReplayFolder) + "/" + entry->d_name;
        if (row_replay_name(entry->d_name) && kept.count(path) == 0) {
            gone.push_back(path);
        }
    }
    closedir(folder);
    for (const std::string& path : gone) {
        unlink(path.c_str());
    }
}

} // namespace

std::vector<std::string> table_replay_paths(const TableLines& table)
{
    std::vector<std::string> paths;
    std::map<std::string, int> seen;
    // Only rows with all three lines count: a table of 7 lines gives two paths.
    for (std::size_t r = 0; r < kRanks && 3 * r + 2 < table.size(); ++r) {
        const std::string key = row_key(decode_name(table[3 * r]), decode_number(table[3 * r + 1]),
                                        decode_number(table[3 * r + 2]));
        const int nth = ++seen[key];
        paths.push_back(std::string(kReplayFolder) + "/" + key +
                        (nth > 1 ? "-" + std::to_string(nth) : std::string()) + kReplaySuffix);
    }
    return paths;
}

// The result must already be in the table file, because its path is looked up among the rows read
// from there. When no matching row lacks a replay, only the last game's file is written and the
// answer is true.
bool keep_row_replay(Replay replay, const std::string& name, int* error)
{
    replay.result.name = name;
    write_replay(kLastReplay, replay);
    const std::vector<std::string> paths = table_replay_paths(read_table(kHighscoreFile));
    // The key has no suffix, so the loop also checks what follows it: 12-3-ann is the start of
    // 12-3-anna as well, but there neither the length fits nor is the next character a dash.
    const std::string key =
        std::string(kReplayFolder) + "/" + row_key(name, replay.result.score, replay.result.lines);
    bool ok = true;
    for (const std::string& path : paths) {
        // The first row of this result without a replay is the one just stored.
        if (path.compare(0, key.size(), key) == 0 &&
            (path.size() == key.size() + std::string(kReplaySuffix).size() ||
             path[key.size()] == '-') &&
            !exists(path)) {
            ok = write_replay(path, replay, error);
            break;
        }
    }
    // Runs even when the write failed, so replays of rows that dropped out still go.
    remove_left_rows(paths);
    return ok;
}
