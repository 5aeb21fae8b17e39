// platform/config_folder.cpp: the player's configuration folder.
#include "platform/config_folder.h"

#include "store/safe_file.h"

#include <sys/stat.h>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

// Works out where the player's configuration files are, and reads and replaces them. The first
// overload chooses the folder from the values it is given; the second supplies them from the
// environment. An empty path stands for no known home and is carried through: reading it gives
// empty text and no message, writing it fails with ENOENT. Reading choices goes through
// read_config_file, and writing makes the folders before the file.
std::string config_file_path(const char* config_home, const char* home, const std::string& name)
{
    if (config_home && config_home[0] == '/') {
        return std::string(config_home) + "/brondel/" + name;
    }
    if (home && home[0] == '/') {
        return std::string(home) + "/.config/brondel/" + name;
    }
    return {};
}

std::string config_file_path(const std::string& name)
{
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, but a relative one is not replaced from the password
    // database.
    if (!home || !*home) {
        const passwd* entry = getpwuid(getuid());
        home = entry ? entry->pw_dir : nullptr;
    }
    return config_file_path(std::getenv("XDG_CONFIG_HOME"), home, name);
}

bool make_config_folders(const std::string& path, int& error)
{
    // The search starts at 1 to pass over the leading slash, and the part after the last slash is
    // never made: /a/b/keys tries /a, then /a/b.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        // A folder already there is accepted and keeps its mode; 0700 applies to those made here.
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    return true;
}

std::vector<std::string> read_config_file(const std::string& path, std::size_t limit,
                                          std::string& text, const std::string& what)
{
    text.clear();
    if (path.empty()) {
        return {};
    }
    int error = 0;
    const ReadState state = read_state_file(path, limit, text, &error);
    if (state == ReadState::unreadable) {
        text.clear();
        return {what + " " + home_as_tilde(path) + " could not be read (" + error_words(error) +
                "); the game's own choices stand."};
    }
    if (state == ReadState::too_long) {
        text.clear();
        return {what + " " + home_as_tilde(path) +
                " is too long to be the game's; the game's own choices stand."};
    }
    return {};
}

std::vector<std::string>
read_choices_file(const std::string& path, std::size_t limit, const std::string& kind,
                  const std::function<std::vector<std::string>(const std::string& text)>& use)
{
    std::string text;
    const std::vector<std::string> problem =
        read_config_file(path, limit, text, "Your " + kind + " file");
    if (!problem.empty()) {
        return problem;
    }
    std::vector<std::string> set_aside = use(text);
    // The heading goes in only above set-aside lines, so an empty list still means all was well.
    if (!set_aside.empty()) {
        set_aside.insert(set_aside.begin(), "In your " + kind + " file " + home_as_tilde(path) +
                                                " these were set aside, and the rest is used:");
    }
    return set_aside;
}

bool write_config_file(const std::string& path, const std::string& text, int& error)
{
    if (path.empty()) {
        error = ENOENT;
        return false;
    }
    // A failure to make the folders skips the write, so error keeps the first cause.
    return make_config_folders(path, error) && write_file_safely(path, text, &error);
}
