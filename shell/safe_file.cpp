// shell/safe_file.cpp: temporary file, sync, rename.
#include "shell/safe_file.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

bool write_all(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string directory_of(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The new file keeps the old one's permissions; a first file gets what the umask allows of 0644.
mode_t mode_for(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        return st.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0644 & ~mask;
}

} // namespace

bool write_file_safely(const std::string& path, const std::string& bytes)
{
    std::string temp = path + ".XXXXXX";
    // mkstemp creates the file with O_EXCL, so a planted link or file of that name is never used.
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    bool ok = write_all(fd, bytes) && fchmod(fd, mode_for(path)) == 0 && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    // Sync the directory too, so the rename itself survives a power cut.
    const int dir = open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

void remove_stale_temporaries(const std::string& path)
{
    const std::string dir = directory_of(path);
    const size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = opendir(dir.c_str());
    if (!d) {
        return;
    }
    while (const dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        // mkstemp replaces the six X of the template with letters and digits.
        if (name.size() != base.size() + 7 || name.compare(0, base.size(), base) != 0 ||
            name[base.size()] != '.') {
            continue;
        }
        bool generated = true;
        for (size_t i = base.size() + 1; i < name.size(); ++i) {
            const char c = name[i];
            generated = generated && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                      (c >= '0' && c <= '9'));
        }
        const std::string full = dir + "/" + name;
        struct stat st;
        if (generated && lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            unlink(full.c_str());
        }
    }
    closedir(d);
}
