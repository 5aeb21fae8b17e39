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
