// store/file_errors.cpp: the sentences the player reads for a file that failed.
#include "store/file_errors.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

std::string error_text(int error)
{
    switch (error) {
    case kNotRegularFile:
        return "It is not an ordinary file.";
    case EACCES:
    case EPERM:
        return "Permission denied.";
    case EFBIG:
        return "The file would grow beyond the size allowed.";
    case ENOSPC:
    case EDQUOT:
        return "The disk is full.";
    case kUntrustedLink:
        return "It is a link that another user made or could have made, and was not followed.";
    case kLockHeld:
        // Not the seconds waited: a close or a signal cuts the wait short, and this is what held
        // it, whichever ended it.
        return "Another copy of the game is using it, and did not let go of it while the game "
               "waited.";
    case kManyNames:
        return "It has another name as well (a hard link), so it was not rewritten in place.";
    case kNoNameLeft:
        return "All " + std::to_string(kAsideNames) + " names it could be moved to are taken.";
    default:
        return std::string(std::strerror(error)) + ".";
    }
}

std::string error_words(int error)
{
    std::string words = error_text(error);
    if (!words.empty() && words.back() == '.') {
        words.pop_back();
    }
    return words;
}

std::string home_as_tilde(const std::string& path)
{
    const char* home = std::getenv("HOME");
    if (!home || !*home || std::strcmp(home, "/") == 0) {
        return path;
    }
    const std::string h = home;
    if (path == h) {
        return "~";
    }
    if (path.compare(0, h.size(), h) == 0 && path[h.size()] == '/') {
        return "~" + path.substr(h.size());
    }
    return path;
}
