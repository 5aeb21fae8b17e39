// settings/settings_file.cpp: the complemented settings files.
#include "settings/settings_file.h"

#include "store/complemented_line.h"
#include "store/safe_file.h"

#include <cstdlib>

namespace
{

constexpr size_t kReadLimit = 99; // the reader's buffer is 100 bytes with its terminating zero

} // namespace

std::string encode_setting(int value)
{
    return complemented_line(std::to_string(value), kSettingWidth);
}

int decode_setting(const std::string& line)
{
    const std::string text = complement(line.substr(0, kReadLimit));
    // std::strtol, unlike atoi, has defined behaviour for a number too long for an int.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > 2147483647L || value < -2147483647L - 1) {
        return 0;
    }
    return static_cast<int>(value);
}

SettingRead read_setting(const char* name)
{
    std::string bytes;
    SettingRead setting;
    if (read_state_file(name, kReadLimit, bytes, &setting.error) == ReadState::unreadable) {
        setting.known = false;
        return setting;
    }
    setting.value = decode_setting(bytes.substr(0, bytes.find('\n')));
    return setting;
}

bool write_setting(const char* name, int value, int* error, LockDeadline deadline)
{
    // Another copy of the game reading the file while it is rewritten in place waits for this.
    return store_locked(
        name, deadline,
        [&](const StateLock& lock, int* why) {
            return write_locked(lock, name, encode_setting(value), why);
        },
        error);
}

bool ensure_setting_file(const char* name, int value, int* error)
{
    int why = 0;
    write_if_absent(name, encode_setting(value), &why);
    if (error) {
        *error = why;
    }
    return why == 0;
}

int valid_music_choice(int value)
{
    return value >= 0 && value <= 4 ? value : 0;
}

int valid_sound_choice(int value)
{
    return value == 0 || value == 1 ? value : 0;
}
