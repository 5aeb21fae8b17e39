// play/player_keys.cpp: the play keys in force and the player's keys file.
#include "play/player_keys.h"

#include "platform/config_folder.h"

// Loads and saves the one global set of play bindings: the reader's callback overwrites it whole
// and hands back the lines it set aside, and saving turns the same set into text.
KeyBindings player_keys = design_bindings();

std::string keys_file_path()
{
    return config_file_path("keys");
}

std::vector<std::string> read_player_keys()
{
    return read_choices_file(keys_file_path(), kKeysFileLimit, "keys", [](const std::string& text) {
        std::vector<std::string> set_aside;
        player_keys = read_keys_text(text, set_aside);
        return set_aside;
    });
}

bool save_player_keys(int& error)
{
    return write_config_file(keys_file_path(), keys_text(player_keys), error);
}
