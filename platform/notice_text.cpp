// platform/notice_text.cpp: the failure panel's paths and lines.
#include "platform/notice_text.h"

#include "store/safe_file.h"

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
