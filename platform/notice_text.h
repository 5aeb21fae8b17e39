// platform/notice_text.h: the text of the failure panel, laid out without a window.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A state file's path as the player finds it: links followed, relative to the working directory,
// the home folder written as "~".
std::string shown_path(const char* name);

// Text cut into lines of at most width characters, at spaces where it can and after a '/' for
// a long path.
std::vector<std::string> wrap_text(const std::string& text, std::size_t width);

// A path cut to at most max_lines lines of width characters by wrap_text: the folders in its
// middle give way to "...", and the file's own name stays whole as long as it fits.
std::string shorten_path(const std::string& path, std::size_t width, std::size_t max_lines);

// Why play paused: the P key, the window's loss of the keyboard, or a stretch of time in which
// the game did not run at all (its process stopped, its desktop frozen).
enum class PauseCause { key, focus_lost, missed_time };

// What a pause panel says: why, when it was not the P key, and which key goes on (a key in this
// window, when the window lost the focus).
struct PanelWords {
    std::string heading; // in the game's letters: a-z and spaces
    std::vector<std::string> paragraphs;
    std::string key_line;
};
PanelWords pause_words(PauseCause cause);
