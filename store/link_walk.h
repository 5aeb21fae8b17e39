// store/link_walk.h: the way to a state file, walked one name at a time through open folders, so
// that what a step was checked as is what its use reaches.
#pragma once

#include <string>

// A state file's folder, open, and the file's own name in it: where a path leads once every link
// on the way that may be followed is followed, in the folders above as well as the last name (a
// relative link counts from the link's folder, an absolute one from /). A dangling link leads to
// the missing file it names. The folder is held by its descriptor (O_PATH), so nothing renamed or
// swapped on the way after the walk changes which folder a use through folder() reaches, and
// each link is judged and read as one file, never as a name looked up twice.
//
// A link is followed when it is the player's own or root's, or when it stands in a folder of the
// player's or root's that no other user may write to. Anywhere else (a folder of another user, or
// one that others may write to, sticky as /tmp or not) another user could have put it there, or
// swap it in between a check and a use, to have the game write where that user may not; this holds
// whatever the kernel's fs.protected_symlinks says. The walk stops at a link not followed
// (kUntrustedLink) and at a chain of more than 40 links (ELOOP): folder() and name() are then the
// link's own, which no use of the file follows. A folder on the way that is missing or cannot be
// entered stops it too, with folder() -1 and error() saying why.
class WalkedPath
{
public:
    explicit WalkedPath(const std::string& path);
    ~WalkedPath();
    WalkedPath(const WalkedPath&) = delete;
    WalkedPath& operator=(const WalkedPath&) = delete;

    int folder() const { return folder_; }
    const std::string& name() const { return name_; }
    // 0, kUntrustedLink, ELOOP, or the errno of the step that failed.
    int error() const { return error_; }
    // The path walked, links replaced by what they name (for the player's messages); from the
    // link not followed on, the path's own remaining names.
    const std::string& path() const { return path_; }

    // Opens folder() itself for reading (to lock, sync or list it): -1 with errno set when the
    // folder may be entered but not read.
    int open_folder() const;

private:
    int folder_ = -1;
    std::string name_;
    std::string path_;
    int error_ = 0;
};

// True while name in the open folder still leads to the open file fd (not through a link): a
// file renamed over, or removed, since it was opened is told by this.
bool still_named(int fd, int folder, const std::string& name);

// The path a state file's name leads to, as WalkedPath walks it; refused (when given) receives its
// error() when a link was not followed (kUntrustedLink or ELOOP), else 0.
std::string resolve_links(const std::string& path, int* refused = nullptr);
