// shell/options.cpp: the command line, answered before the library or any file is touched.
#include "shell/options.h"

#include <algorithm>

#ifndef BRONDEL_VERSION
#error "the build passes the project's version as BRONDEL_VERSION"
#endif

// The installed launcher (packaging/brondel.in) prepares the player's folder only for options that
// start the game; one more such option is let through there too.
const std::vector<OptionRow> kOptionRows = {
    {"--help", &Options::help, "show this help and leave"},
    {"--version", &Options::version, "show the version and leave"},
    {"--fullscreen", &Options::fullscreen, "start in full screen (F11 or Alt+Enter switches)"},
};

// Options that take the next argument as their file. The member pointer tells parse_options where
// to put it, so a new row needs no new parsing code, only its own lines in usage_text.
const std::vector<FileOptionRow> kFileOptionRows = {
    {"--verify", &Options::verify},
    {"--replay", &Options::replay},
};

namespace
{

// The usage's columns: the option or key group, then what it does.
std::string row(const std::string& left, const std::string& right)
{
    // Meanings start at byte 22: "--help" takes 2 + 6 bytes and gets 14 spaces. An empty left side
    // gets 20 after the indent, which lines up continuation rows. A left side of 20 bytes or more
    // is followed by two spaces instead.
    constexpr std::size_t kColumn = 22;
    std::string line = "  " + left;
    if (right.empty()) {
        return line + "\n";
    }
    line += left.size() + 2 < kColumn ? std::string(kColumn - 2 - left.size(), ' ') : "  ";
    return line + right + "\n";
}

} // namespace

// Goes through the arguments once, carrying two pieces of state: whether a file is still owed to
// the option before, and whether "--" was seen. An argument that cannot be accepted ends the walk
// at once, so the first one is the one reported.
Options parse_options(const std::vector<std::string>& arguments)
{
    Options options;
    bool ended = false;
    OptionFile file_wanted = nullptr;
    for (const std::string& argument : arguments) {
        // Tested before everything else, so the argument after a file option is its file whatever
        // it looks like: "--verify --help" verifies a file named "--help", and a "--" there does
        // not end the options. Given twice, the same option keeps the last file.
        if (file_wanted) {
            options.*file_wanted = argument;
            file_wanted = nullptr;
            continue;
        }
        // The game takes no operands, so after "--" even a known option such as "--help" is
        // refused.
        if (ended) {
            options.refused = argument;
            options.refused_operand = true;
            return options;
        }
        if (argument == "--") {
            ended = true;
            continue;
        }
        const OptionRow* known = nullptr;
        for (const OptionRow& r : kOptionRows) {
            if (argument == r.name) {
                known = &r;
            }
        }
        for (const FileOptionRow& r : kFileOptionRows) {
            if (argument == r.name) {
                file_wanted = r.file;
            }
        }
        if (file_wanted) {
            options.missing_file = argument;
            continue;
        }
        if (!known) {
            options.refused = argument;
            // An empty argument, a lone "-" and "game" count as operands; "-x" counts as an
            // unknown option. The size test comes first so that the empty one is settled by its
            // length.
            options.refused_operand = argument.size() < 2 || argument[0] != '-';
            return options;
        }
        // Setting a flag does not stop the walk: "--help --bogus" is still refused, since main
        // looks at refused before help.
        options.*(known->flag) = true;
    }
    // The arguments ran out while a file was owed, as with "--replay" in last place: the option
    // itself becomes the refused argument.
    if (file_wanted) {
        options.refused = options.missing_file;
    } else {
        options.missing_file.reset();
    }
    return options;
}

std::string refusal_text(const Options& options)
{
    // value_or returns a temporary string; binding it to a const reference keeps it alive until
    // the function returns.
    const std::string& argument = options.refused.value_or("");
    std::size_t end = std::min(argument.size(), kShownArgumentBytes);
    // The cut goes back to the first byte of a character, never between the bytes of one.
    while (end < argument.size() && end > 0 && (argument[end] & 0xc0) == 0x80) {
        --end;
    }
    std::string shown = argument.substr(0, end);
    for (char& c : shown) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for being
        // below 0x20, turning accented letters into question marks. The real control bytes are
        // replaced so that a line break or an escape in the argument cannot split the message or
        // steer the terminal.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            c = '?';
        }
    }
    if (end < argument.size()) {
        shown += "...";
    }
    if (options.missing_file) {
        return "brondel: " + shown + " names a replay file: " + shown +
               " FILE (brondel --help lists the options)\n";
    }
    return std::string("brondel: ") +
           (options.refused_operand ? "the game takes no file or other argument: '"
                                    : "unknown option '") +
           shown + "' (brondel --help lists the options)\n";
}

// A relative or empty XDG_DATA_HOME is passed over in favour of HOME: "/data" gives
// "/data/brondel", while "data" falls through. With neither usable the result is empty, which main
// hands on as it is and usage_text takes as no folder to show.
std::string player_folder(const char* xdg_data_home, const char* home)
{
    if (xdg_data_home && xdg_data_home[0] == '/') {
        return std::string(xdg_data_home) + "/brondel";
    }
    if (home && *home) {
        return std::string(home) + "/.local/share/brondel";
    }
    return "";
}

std::string usage_text(const std::string& shown_folder, const std::string& shared_table,
                       bool built_shared)
{
    std::string text = "Usage: brondel [OPTION]...\n"
                       "A falling-block puzzle game for one player.\n"
                       "\nOptions:\n";
    // Flag options describe themselves from the table, so a new one appears here by itself.
    for (const OptionRow& r : kOptionRows) {
        text += row(r.name, r.meaning);
    }
    // File options carry no meaning in their table, so their rows are written out by hand and must
    // be kept in step with it.
    text += row("--verify FILE", "play the replay FILE again by the rules alone, with no");
    text += row("", "window, and print its result: status 0 when it is the");
    text += row("", "result the replay claims, 1 with where it differs");
    text += row("--replay FILE", "watch the replay FILE (P pauses, Right plays faster,");
    text += row("", "Escape leaves)");
    text += row("--", "end the options; the game takes no other argument");
    text += "\nKeys:\n";
    text += row("Everywhere", "F11 or Alt+Enter switch between the window and full screen");
    text += row("Menus", "Up and Down choose, Enter or Space select, Escape leaves");
    text += row("Playing", "Left and Right move the stone, Up or Space turn it,");
    text += row("", "Down drops it a row, P pauses, Escape ends the game");
    text += row("", "(the Controls screen, from the settings, chooses others)");
    text += row("Paused, game over", "any key goes on");
    text += row("Name entry", "a to z type a name, Backspace erases, Enter or Escape");
    text += row("", "store it");
    text += row("Settings", "Up and Down choose; Left, Right, Enter or Space change");
    text += row("", "the music, the sound effects or a volume; Escape goes back");
    text += row("Controls", "Enter on an action, then its one or two new keys;");
    text += row("", "Left and Right the repeat delay; Escape goes back");
    text += row("Table, credits", "any key goes back");
    text += row("A message", "any key goes on");

    text += "\nFiles:\n"
            "  The game keeps its files in the folder it runs in:\n";
    text += row("highscore.dat", "the table of the fourteen best results");
    text += row("cm.dat", "the music track");
    text += row("so.dat", "whether the sound effects are on");
    text += row("replays/", "the last game (last.replay) and each table row's game");
    text += row("images.dat", "the pictures (a link to the installed file)");
    text += row("sounds.dat", "the music and sounds (a link to the installed file)");
    // Both rules, then the folder they give this player: a reader may set XDG_DATA_HOME later.
    text += "  The brondel command runs it in $XDG_DATA_HOME/brondel, or, when\n"
            "  XDG_DATA_HOME is not an absolute path, in ~/.local/share/brondel";
    // The sentence begun above ends here either way: at once when no folder is known, or after
    // naming the present one.
    text += shown_folder.empty() ? ".\n" : ";\n  now in " + shown_folder + ".\n";
    text += built_shared
                ? "  Installed for the whole computer, the game shows and stores into the one\n"
                  "  table every player shares instead, with each row's replay beside it:\n"
                : "  Installed for the whole computer (built with -DBRONDEL_SYSTEM_TABLE=ON), the\n"
                  "  game shows and stores into the one table every player shares instead, with\n"
                  "  each row's replay beside it:\n";
    text += row(shared_table + "/highscore.dat", "");
    text += row(shared_table + "/replays/", "");
    text += "  Only brondel-store, setgid games, writes it, and only a result whose replay\n"
            "  it proves. Where that store is missing or not setgid, the game says so and\n"
            "  keeps the player's own table above";
    // Finishes the sentence left open at "the player's own table above"; text added between the
    // two would break it.
    text += built_shared ? ".\n" : "; this copy, built without it, always does.\n";
    text += "  The full-screen choice, the play keys and the volumes are kept in the\n"
            "  folder $XDG_CONFIG_HOME/brondel, or, when XDG_CONFIG_HOME is not an\n"
            "  absolute path, in ~/.config/brondel; the keys and the volumes are plain\n"
            "  text a player may edit:\n";
    // This path alone is 31 bytes, past the meaning column, so each path here stands on its own
    // row and its meaning follows on a row with an empty left side.
    text += row("$XDG_CONFIG_HOME/brondel/screen", "");
    text += row("", "\"full screen\" or \"window\"");
    text += row("$XDG_CONFIG_HOME/brondel/keys", "");
    text += row("", "\"left a\", \"turn up space\", \"delay 250\"");
    text += row("$XDG_CONFIG_HOME/brondel/volume", "");
    text += row("", "\"music 3\", \"effects 2\" (0 off to 4); \"effects 0\"");
    text += row("", "switches the sound effects off, as so.dat's 0 does");

    text += "\nEnvironment:\n";
    text += row("BRONDEL_SCALE=N", "enlarge the window N times, N from 1 to 10; by");
    text += row("", "default the monitor's size chooses");
    text += row("XDG_DATA_HOME", "the base of the player's folder (an absolute path)");
    text += row("HOME", "the player's folder is under it without XDG_DATA_HOME");
    text += row("XDG_CONFIG_HOME", "the base of the folder of the screen, keys and volume");
    text += row("", "files (an absolute path)");
    text += row("DISPLAY", "the X display the window opens on");

    text += "\nSignals:\n"
            "  SIGTERM, SIGHUP, SIGINT and SIGQUIT end the game as its close button does (a\n"
            "  name being typed is stored); it then ends by that signal.\n";
    // These numbers restate what main returns: 2 for refused arguments, 1 through fail or a replay
    // that is not proved. Change them together.
    text += "\nExit status:\n";
    text += row("0", "left from the menu or the close button; --help, --version");
    text += row("1", "a failure, told in one line on standard error: no player's");
    text += row("", "folder, no display or window, a missing or damaged");
    text += row("", "resource, the display lost during the game, a replay");
    text += row("", "--verify did not prove");
    text += row("2", "an argument that is not an option");
    return text;
}

std::string version_text()
{
    // The macro is joined to its neighbours as adjacent string literals, so the build has to
    // define it with its quotes; a bare number would not compile.
    return "brondel " BRONDEL_VERSION "\n";
}
