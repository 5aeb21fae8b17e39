// platform/notice_text.h: the text of the failure panel, laid out without a window.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// One state file that could not be kept, and why (an errno value, or kNotRegularFile).
struct FileProblem {
    const char* name;
    int error;
};

// The lines a game that ends without the window (closed, a signal, a lost display) writes on
// standard error for what (e.g. "your result (kim, 1200 points, 12 lines)") that it could not
// store: one a file, with the file's path and the reason.
std::vector<std::string> not_stored_lines(const std::string& what,
                                          const std::vector<FileProblem>& problems);

// Writes those lines on standard error, each after "brondel: ".
void report_not_stored(const std::string& what, const std::vector<FileProblem>& problems);

// A state file's path as the player finds it: links followed, relative to the working directory,
// the home folder written as "~".
std::string shown_path(const char* name);

// The number of bytes of the character that starts at byte at of text: 1, or the length of a
// UTF-8 sequence.
std::size_t character_length(const std::string& text, std::size_t at);

// The width of one character (the bytes of one UTF-8 sequence) in the lettering that shows it.
using CharWidth = std::function<int(const std::string& character)>;

// The width of text in that lettering: the sum of its characters', as the panels' lettering has no
// kerning.
int text_width(const std::string& text, const CharWidth& char_width);

// Text cut into lines no wider than width, at spaces where it can and after a '/' for a long path.
// A dash that stands alone between two words stays on the line of both where they fit on one, so
// no line ends in "-" before its last word ("highscore.dat - file.").
std::vector<std::string> wrap_text(const std::string& text, int width, const CharWidth& char_width);

// The same for a lettering whose characters are all one wide: lines of at most width characters.
std::vector<std::string> wrap_text(const std::string& text, std::size_t width);

// A path cut to at most max_lines lines no wider than width by wrap_text: the folders in its
// middle give way to "...", and the file's own name stays whole as long as it fits.
std::string shorten_path(const std::string& path, int width, std::size_t max_lines,
                         const CharWidth& char_width);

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
