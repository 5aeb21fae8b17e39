// shell/options.cpp: the command line, answered before the library or any file is touched.
#include "shell/options.h"

#ifndef BRONDEL_VERSION
#error "the build passes the project's version as BRONDEL_VERSION"
#endif

const std::vector<OptionRow> kOptionRows = {
    {"--help", &Options::help, "show this help and leave"},
    {"--version", &Options::version, "show the version and leave"},
    {"--fullscreen", &Options::fullscreen, "start in full screen (F11 or Alt+Enter switches)"},
};

namespace
{

// The usage's columns: the option or key group, then what it does.
std::string row(const std::string& left, const std::string& right)
{
    constexpr std::size_t kColumn = 22;
    std::string line = "  " + left;
    line += left.size() + 2 < kColumn ? std::string(kColumn - 2 - left.size(), ' ') : "  ";
    return line + right + "\n";
}

} // namespace

Options parse_options(const std::vector<std::string>& arguments)
{
    Options options;
    for (const std::string& argument : arguments) {
        const OptionRow* known = nullptr;
        for (const OptionRow& r : kOptionRows) {
            if (argument == r.name) {
                known = &r;
            }
        }
        if (!known) {
            options.refused = argument;
            return options;
        }
        options.*(known->flag) = true;
    }
    return options;
}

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

std::string usage_text(const std::string& shown_folder)
{
    std::string text = "Usage: brondel [OPTION]...\n"
                       "A falling-block puzzle game for one player.\n"
                       "\nOptions:\n";
    for (const OptionRow& r : kOptionRows) {
        text += row(r.name, r.meaning);
    }
    text += "\nKeys:\n";
    text += row("Everywhere", "F11 or Alt+Enter switch between the window and full screen");
    text += row("Menus", "Up and Down choose, Enter or Space select, Escape leaves");
    text += row("Playing", "Left and Right move the stone, Up or Space turn it,");
    text += row("", "Down drops it a row, P pauses, Escape ends the game");
    text += row("", "(the Controls screen, from the settings, chooses others)");
    text += row("Name entry", "a to z type a name, Backspace erases, Enter stores it");
    text += row("Settings", "Up and Down choose; Left, Right, Enter or Space change");
    text += row("", "the music, the sound effects or a volume; Escape goes back");
    text += row("Controls", "Enter on an action, then its one or two new keys;");
    text += row("", "Left and Right the repeat delay; Escape goes back");
    text += row("Table, credits", "any key goes back");

    text += "\nFiles:\n"
            "  The game keeps its table of results (highscore.dat) and its settings (cm.dat,\n"
            "  so.dat) in the folder it runs in, beside its images.dat and sounds.dat.\n";
    text += shown_folder.empty()
                ? "  The brondel command runs it in $XDG_DATA_HOME/brondel, or in\n"
                  "  ~/.local/share/brondel when XDG_DATA_HOME is not an absolute path.\n"
                : "  The brondel command runs it in " + shown_folder + ".\n";
    text += "  The play keys, the volumes and the full-screen choice are kept in\n"
            "  ${XDG_CONFIG_HOME:-~/.config}/brondel, in the plain text files keys\n"
            "  (\"left a\", \"turn up space\", \"delay 250\"), volume (\"music 3\",\n"
            "  \"effects 2\") and screen.\n";
    text += "\nEnvironment:\n";
    text += row("BRONDEL_SCALE=N", "enlarge the window N times, N from 1 to 10; by");
    text += row("", "default the monitor's size chooses");
    text += row("XDG_DATA_HOME", "the base of the player's folder (an absolute path)");
    return text;
}

std::string version_text()
{
    return "brondel " BRONDEL_VERSION "\n";
}
