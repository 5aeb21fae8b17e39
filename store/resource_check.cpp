// store/resource_check.cpp: the fingerprint of a resource file and the check before loading.
#include "store/resource_check.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

} // namespace

bool fingerprint_file(const std::string& path, long long limit, Fingerprint& out)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer that never comes.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        const int why = errno;
        close(fd);
        errno = why;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        const int why = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        close(fd);
        errno = why;
        return false;
    }
    out = Fingerprint{0, kFnvOffset};
    char buffer[1 << 16];
    while (out.size <= limit) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int why = errno;
            close(fd);
            errno = why;
            return false;
        }
        if (n == 0) {
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            out.hash = (out.hash ^ static_cast<unsigned char>(buffer[i])) * kFnvPrime;
        }
        out.size += n;
    }
    close(fd);
    if (out.size > limit) {
        out.size = limit + 1;
    }
    return true;
}

bool check_resource_file(const std::string& path, const Fingerprint& expected,
                         const std::string& shown_dir, std::string& error)
{
    const std::string name = path.substr(path.rfind('/') + 1);
    Fingerprint found{};
    if (!fingerprint_file(path, expected.size, found)) {
        if (errno == ENOENT) {
            error = name + " not found in " + shown_dir;
        } else {
            const char* why = errno == ENODEV ? "not a regular file" : std::strerror(errno);
            error = name + " cannot be read in " + shown_dir + ": " + why;
        }
        return false;
    }
    // The library's loader trusts every length and count in the file, and even a clean refusal
    // frees its object list twice; so anything but the build's own bytes never reaches it.
    const std::string built = std::to_string(expected.size);
    if (found.size < expected.size) {
        error = name + " is damaged: " + std::to_string(found.size) +
                " bytes where the game's own has " + built + ", in " + shown_dir;
        return false;
    }
    if (found.size > expected.size) {
        error = name + " is damaged: more than the " + built + " bytes of the game's own, in " +
                shown_dir;
        return false;
    }
    if (found.hash != expected.hash) {
        error = name + " is damaged: its bytes differ from the game's own, in " + shown_dir;
        return false;
    }
    return true;
}
