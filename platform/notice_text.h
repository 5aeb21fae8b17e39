// platform/notice_text.h: the text of the failure panel, laid out without a window.
#pragma once

#include <cstddef>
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

// Text cut into lines of at most width characters, at spaces where it can and after a '/' for
// a long path.
std::vector<std::string> wrap_text(const std::string& text, std::size_t width);
