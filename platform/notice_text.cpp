// platform/notice_text.cpp: the failure panel's paths and lines.
#include "platform/notice_text.h"

#include "store/safe_file.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace
{

// Removes the "." and "folder/.." steps that a relative link leaves in a path.
std::string tidy(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        const std::string part = path.substr(start, slash - start);
        if (part == ".." && !parts.empty()) {
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string tidied;
    for (const std::string& part : parts) {
        tidied += "/" + part;
    }
    return tidied.empty() ? "/" : tidied;
}

} // namespace

std::size_t character_length(const std::string& text, std::size_t at)
{
    std::size_t length = 1;
    // The bytes that continue a UTF-8 sequence (10xxxxxx) belong to the character before them.
    while (at + length < text.size() &&
           (static_cast<unsigned char>(text[at + length]) & 0xc0) == 0x80) {
        ++length;
    }
    return length;
}

std::string shown_path(const char* name)
{
    std::string target = resolve_links(name);
    if (target[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) {
            target = std::string(cwd) + "/" + target;
        }
    }
    return home_as_tilde(target[0] == '/' ? tidy(target) : target);
}

int text_width(const std::string& text, const CharWidth& char_width)
{
    int width = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = character_length(text, i);
        width += char_width(text.substr(i, length));
        i += length;
    }
    return width;
}

std::vector<std::string> wrap_text(const std::string& text, int width, const CharWidth& char_width)
{
    const auto fits = [&](const std::string& line) {
        return text_width(line, char_width) <= width;
    };
    // The words, a lone dash joined to its neighbours where the three fit one line.
    std::vector<std::string> words;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t space = text.find(' ', i);
        const std::size_t end = space == std::string::npos ? text.size() : space;
        const std::string word = text.substr(i, end - i);
        i = end + 1;
        const bool after_dash = words.size() >= 2 && words.back() == "-";
        if (after_dash && fits(words[words.size() - 2] + " - " + word)) {
            words.pop_back();
            words.back() += " - " + word;
        } else {
            words.push_back(word);
        }
    }
    std::vector<std::string> lines;
    std::string line;
    for (std::string word : words) {
        while (!word.empty()) {
            const std::string joined = line.empty() ? word : line + " " + word;
            if (fits(joined)) {
                line = joined;
                break;
            }
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
                continue;
            }
            // A word too long for any line: a path, cut after its last '/' that fits, else after
            // its last character that fits (always at least one).
            std::size_t room = character_length(word, 0);
            while (room < word.size() &&
                   fits(word.substr(0, room + character_length(word, room)))) {
                room += character_length(word, room);
            }
            std::size_t cut = word.rfind('/', room - 1);
            cut = cut == std::string::npos || cut == 0 ? room : cut + 1;
            lines.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> wrap_text(const std::string& text, std::size_t width)
{
    return wrap_text(text, static_cast<int>(width), [](const std::string&) { return 1; });
}

std::string shorten_path(const std::string& path, int width, std::size_t max_lines,
                         const CharWidth& char_width)
{
    if (wrap_text(path, width, char_width).size() <= max_lines) {
        return path;
    }
    // The file's own name is what the player looks for: it stays whole while it fits, and the
    // folders lose their middle.
    const std::string dots = "...";
    const std::size_t slash = path.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash;
    // No more characters than max_lines lines of the narrowest of them (and a space dropped at
    // each break) can fit: the search starts there, not at a path of thousands.
    int narrowest = width;
    for (std::size_t i = 0; i < path.size(); i += character_length(path, i)) {
        narrowest = std::min(narrowest, char_width(path.substr(i, character_length(path, i))));
    }
    const std::size_t most =
        max_lines * static_cast<std::size_t>(width / std::max(1, narrowest) + 1);
    for (std::size_t keep = std::min(path.size(), most); keep > 0; --keep) {
        const std::size_t tail_length = std::min(path.size() - name_start, keep);
        const std::size_t head_length = keep - tail_length;
        const std::string shortened =
            path.substr(0, head_length) + dots + path.substr(path.size() - tail_length);
        if (wrap_text(shortened, width, char_width).size() <= max_lines) {
            return shortened;
        }
    }
    return dots;
}

PanelWords pause_words(PauseCause cause)
{
    switch (cause) {
    case PauseCause::focus_lost:
        return {
            "paused", {"The window lost the keyboard."}, "Press a key in this window to go on."};
    case PauseCause::missed_time:
        return {"paused", {"The game did not run for a while."}, "Press a key to go on."};
    case PauseCause::key:
        break;
    }
    return {"paused", {}, "Press a key to go on."};
}

std::vector<std::string> not_stored_lines(const std::string& what,
                                          const std::vector<FileProblem>& problems)
{
    std::vector<std::string> lines;
    for (const FileProblem& p : problems) {
        lines.push_back(what + " could not be stored in " + shown_path(p.name) + ": " +
                        error_text(p.error));
    }
    return lines;
}

void report_not_stored(const std::string& what, const std::vector<FileProblem>& problems)
{
    for (const std::string& line : not_stored_lines(what, problems)) {
        std::fprintf(stderr, "brondel: %s\n", line.c_str());
    }
}
