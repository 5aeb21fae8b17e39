// settings/settings_file.h: the one-line files cm.dat (music choice) and so.dat (sound switch).
#pragma once

#include "store/safe_file.h"

#include <string>

constexpr int kSettingWidth = 100; // bytes of the stored field, filled with zero bytes

// The stored line: the value in decimal, filled with zero bytes to 100 bytes, every byte
// complemented (255 - b), then a line break.
std::string encode_setting(int value);

// The value of a stored line (without its line break): at most the first 99 bytes count, each is
// complemented, and the result is read as atoi does.
int decode_setting(const std::string& line);

// A setting as a read of its file found it. A file that is there but could not be read (a FIFO or
// a folder in its place, no permission, another copy of the game holding it too long) is not
// known: its value is then no one's choice, and error says why.
struct SettingRead {
    int value = 0;
    bool known = true;
    int error = 0;
};

// Reads the first line of the named file in the working directory; a missing or empty file reads
// as 0.
SettingRead read_setting(const char* name);

// Replaces the named file with the encoded value, whole or not at all, waiting for another copy of
// the game until deadline at most; false if it could not, with the reason in error when given.
bool write_setting(const char* name, int value, int* error = nullptr,
                   LockDeadline deadline = lock_deadline());

// Writes value to the named file when nothing at all has that name (write_if_absent); a file that
// exists, or a link to a missing one, keeps what it is. Start-up ships the default settings so.
// False, with the reason in error when given, when a missing file could not be written.
bool ensure_setting_file(const char* name, int value, int* error = nullptr);

// A damaged or hand-made file could hold anything: values outside what the game writes read as 0.
int valid_music_choice(int value);
int valid_sound_choice(int value);
