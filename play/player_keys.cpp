// play/player_keys.cpp: the play keys in force and the player's keys file.
#include "play/player_keys.h"

#include "platform/config_folder.h"
#include "store/safe_file.h"

// Loads and saves the key bindings through the one global player_keys, which holds the design's
// keys until a read replaces them.
KeyBindings player_keys = design_bindings();

std::string keys_file_path()
{
    return config_file_path("keys");
}

std::vector<std::string> read_player_keys()
{
    const std::string path = keys_file_path();
    std::string text;
    const std::vector<std::string> problem =
        read_config_file(path, kKeysFileLimit, text, "Your keys file");
    // Returning before the assignment below leaves the keys in force untouched.
    if (!problem.empty()) {
        return problem;
    }
    std::vector<std::string> set_aside;
    player_keys = read_keys_text(text, set_aside);
    // The heading is added only above real entries, so an empty result still means success; two
    // entries come back as three lines.
    if (!set_aside.empty()) {
        set_aside.insert(set_aside.begin(), "In your keys file " + home_as_tilde(path) +
                                                " these were set aside, and the rest is used:");
    }
    return set_aside;
}

bool save_player_keys(int& error)
{
    return write_config_file(keys_file_path(), keys_text(player_keys), error);
}
