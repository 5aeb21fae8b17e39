// store/link_walk.cpp: a path walked by descriptors, and the rule for which links it follows.
#include "store/link_walk.h"

#include "store/file_errors.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kMaxLinks = 40; // as the kernel's own limit on a chain of links
constexpr int kStepFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// Pushes the names of from onto steps, the first one last, so that steps.back() is the next.
void push_steps(std::vector<std::string>& steps, const std::string& from)
{
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= from.size();) {
        std::size_t slash = from.find('/', start);
        if (slash == std::string::npos) {
            slash = from.size();
        }
        const std::string name = from.substr(start, slash - start);
        if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = slash + 1;
    }
    steps.insert(steps.end(), names.rbegin(), names.rend());
}

std::string join(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder == "/" ? "/" + name : folder + "/" + name;
}

// The path from a step on: the steps not taken yet, as they were given.
std::string with_rest(std::string path, std::vector<std::string>& steps)
{
    while (!steps.empty()) {
        path = join(path, steps.back());
        steps.pop_back();
    }
    return path;
}

// A group of the player alone: the player's own group of the same name, with no other member
// listed (the private group that Debian gives each user, which makes a folder group-writable
// under umask 002 without opening it to anyone).
bool players_own_group(gid_t gid)
{
    if (gid != getegid()) {
        return false;
    }
    std::vector<char> buffer(16384);
    passwd pw;
    passwd* user = nullptr;
    group gr;
    group* found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buffer.data(), buffer.size() / 2, &user) != 0 || !user ||
        getgrgid_r(gid, &gr, buffer.data() + buffer.size() / 2, buffer.size() / 2, &found) != 0 ||
        !found || std::string(found->gr_name) != user->pw_name) {
        return false;
    }
    for (char** member = found->gr_mem; *member; ++member) {
        if (std::string(*member) != user->pw_name) {
            return false;
        }
    }
    return true;
}

// Root may write anywhere already; what the player or root made, only they could have made.
bool trusted_owner(uid_t uid)
{
    return uid == geteuid() || uid == 0;
}

bool others_may_write(const struct stat& folder)
{
    return (folder.st_mode & S_IWOTH) ||
           ((folder.st_mode & S_IWGRP) && !players_own_group(folder.st_gid));
}

// A link nobody but the player or root could have put where it stands.
bool may_follow(const struct stat& folder, const struct stat& link)
{
    return trusted_owner(link.st_uid) ||
           (trusted_owner(folder.st_uid) && !others_may_write(folder));
}

} // namespace

WalkedPath::WalkedPath(const std::string& path)
{
    std::vector<std::string> steps;
    push_steps(steps, path);
    const bool absolute = !path.empty() && path[0] == '/';
    int current = open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    path_ = absolute ? "/" : "";
    if (current < 0) {
        error_ = errno;
        path_ = with_rest(path_, steps);
        return;
    }
    int links = 0;
    while (!steps.empty()) {
        const std::string step = steps.back();
        steps.pop_back();
        const bool last = steps.empty();
        // Every step is opened as it is, never through a link: what fstat says of it is what the
        // next step starts from.
        const int fd = openat(current, step.c_str(), kStepFlags);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0) {
            const int why = errno;
            if (fd >= 0) {
                close(fd);
            }
            if (why == ENOENT && last) {
                steps.push_back(step); // a missing file, in a folder that is there
                break;
            }
            close(current);
            error_ = why;
            path_ = with_rest(join(path_, step), steps);
            return;
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat folder;
            int refusal = 0;
            char buffer[PATH_MAX];
            ssize_t n = -1;
            if (fstat(current, &folder) != 0 || !may_follow(folder, st)) {
                refusal = kUntrustedLink;
            } else if (++links > kMaxLinks) {
                refusal = ELOOP;
            } else if ((n = readlinkat(fd, "", buffer, sizeof buffer)) <= 0 ||
                       n == static_cast<ssize_t>(sizeof buffer)) {
                // The link judged is the one read: the descriptor is its own, not its name's.
                refusal = n < 0 ? errno : ENAMETOOLONG;
            }
            close(fd);
            if (refusal != 0) {
                folder_ = current;
                name_ = step;
                error_ = refusal;
                path_ = with_rest(join(path_, step), steps);
                return;
            }
            const std::string link(buffer, static_cast<std::size_t>(n));
            if (link[0] == '/') {
                close(current);
                current = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                path_ = "/";
                if (current < 0) {
                    error_ = errno;
                    return;
                }
            }
            push_steps(steps, link);
            if (steps.empty()) {
                name_ = ".";
                folder_ = current;
                return;
            }
            continue;
        }
        if (last) {
            close(fd);
            steps.push_back(step);
            break;
        }
        if (!S_ISDIR(st.st_mode)) {
            close(fd);
            close(current);
            error_ = ENOTDIR;
            path_ = with_rest(join(path_, step), steps);
            return;
        }
        close(current);
        current = fd;
        path_ = join(path_, step);
    }
    folder_ = current;
    // Steps that ran out on a folder (the path "/", or a link to a folder) name the folder itself.
    name_ = steps.empty() ? "." : steps.back();
    if (!steps.empty()) {
        path_ = join(path_, name_);
    }
}

WalkedPath::~WalkedPath()
{
    if (folder_ >= 0) {
        close(folder_);
    }
}

int WalkedPath::open_folder() const
{
    if (folder_ < 0) {
        errno = error_;
        return -1;
    }
    return openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool still_named(int fd, int folder, const std::string& name)
{
    struct stat open_st;
    struct stat named_st;
    return fstat(fd, &open_st) == 0 &&
           fstatat(folder, name.c_str(), &named_st, AT_SYMLINK_NOFOLLOW) == 0 &&
           open_st.st_dev == named_st.st_dev && open_st.st_ino == named_st.st_ino;
}

std::string resolve_links(const std::string& path, int* refused)
{
    const WalkedPath walk(path);
    if (refused) {
        *refused = walk.error() == kUntrustedLink || walk.error() == ELOOP ? walk.error() : 0;
    }
    return walk.path().empty() ? "." : walk.path();
}
