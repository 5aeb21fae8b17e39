// shell/options.h: the command line, answered before the library or any file is touched.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What the command line asked for. Every option is a switch but the two that name a replay file.
struct Options {
    bool help = false;
    bool version = false;
    bool fullscreen = false;
    // --verify FILE: prove the replay and leave, with no window; --replay FILE: watch it.
    std::optional<std::string> verify;
    std::optional<std::string> replay;
    // The option that names a file, given without one.
    std::optional<std::string> missing_file;
    // The first argument that is none of the options below (an empty one too), or any argument
    // after "--", which ends the options; none when every argument is an option.
    std::optional<std::string> refused;
    // Whether the refused argument is no option but an operand, which the game takes none of: one
    // after "--", or one not written as an option, '-' and more (a file name, "-", "").
    bool refused_operand = false;
};

// The switch of Options that an option sets. Named, since clang-format 14 and 19 lay out a
// pointer to member before a name differently.
using OptionFlag = bool Options::*;
// A file option's place in Options, named for the same reason.
using OptionFile = std::optional<std::string> Options::*;

// One option: as it is typed, the switch it sets, and its line in the usage.
struct OptionRow {
    const char* name;
    OptionFlag flag;
    const char* meaning;
};

// Every switch the game knows; a new one is a row here and a switch in Options.
extern const std::vector<OptionRow> kOptionRows;

// The options that take a file, as typed, and where the file goes.
struct FileOptionRow {
    const char* name;
    OptionFile file;
};
extern const std::vector<FileOptionRow> kFileOptionRows;

// The arguments after the program's name, read against kOptionRows. An option given twice counts
// once; an argument that is no option (a file name, "-h", "--help=x") is refused. "--" ends the
// options, as in every other command; the game takes no operands, so anything after it is refused.
Options parse_options(const std::vector<std::string>& arguments);

// The one line (with its newline) that refuses options.refused on standard error, the argument
// quoted as the player can read it: cut to its first kShownArgumentBytes bytes (a whole character
// at the cut) with "..." after, and every control character shown as '?', so that a pasted file
// or a newline never makes the message more than one short line.
constexpr std::size_t kShownArgumentBytes = 60;
std::string refusal_text(const Options& options);

// The folder the brondel command runs the game in: $XDG_DATA_HOME/brondel where XDG_DATA_HOME is
// an absolute path, else $HOME/.local/share/brondel; empty when neither can be formed.
std::string player_folder(const char* xdg_data_home, const char* home);

// What --help prints: the options, the keys, where the player's files are kept (shown_folder, the
// player's folder as the player knows it, or empty when there is none), the folder of the table
// every player shares (shared_table) and whether this copy uses it (built_shared), and the
// environment.
std::string usage_text(const std::string& shown_folder,
                       const std::string& shared_table = "/var/games/brondel",
                       bool built_shared = false);

// What --version prints.
std::string version_text();
