// platform/notice_text.cpp: the failure panel's paths and lines.
#include "platform/notice_text.h"

#include "store/safe_file.h"

#include <algorithm>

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

std::vector<std::string> wrap_text(const std::string& text, std::size_t width)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t space = text.find(' ', i);
        std::string word =
            text.substr(i, space == std::string::npos ? std::string::npos : space - i);
        i = space == std::string::npos ? text.size() : space + 1;
        while (!word.empty()) {
            const std::size_t room = line.empty() ? width : width - line.size() - 1;
            if (line.size() < width && word.size() <= room) {
                line += (line.empty() ? "" : " ") + word;
                break;
            }
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
                continue;
            }
            // A word too long for any line: a path, cut after its last '/' that fits.
            std::size_t cut = word.rfind('/', width - 1);
            cut = cut == std::string::npos || cut == 0 ? width : cut + 1;
            lines.push_back(word.substr(0, cut));
            word.erase(0, cut);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::string shorten_path(const std::string& path, std::size_t width, std::size_t max_lines)
{
    if (wrap_text(path, width).size() <= max_lines) {
        return path;
    }
    // The file's own name is what the player looks for: it stays whole while it fits, and the
    // folders lose their middle.
    const std::string dots = "...";
    const std::size_t slash = path.rfind('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash;
    for (std::size_t keep = path.size(); keep > 0; --keep) {
        const std::size_t tail_length = std::min(path.size() - name_start, keep);
        const std::size_t head_length = keep - tail_length;
        const std::string shortened =
            path.substr(0, head_length) + dots + path.substr(path.size() - tail_length);
        if (wrap_text(shortened, width).size() <= max_lines) {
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
