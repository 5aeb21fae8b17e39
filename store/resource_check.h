// store/resource_check.h: telling, before the library's loader sees a resource file, that it is
// the very file the build made.
#pragma once

#include <cstdint>
#include <string>

// A file's length and a 64-bit FNV-1a hash of its bytes.
struct Fingerprint {
    long long size;
    std::uint64_t hash;
};

inline bool operator==(const Fingerprint& a, const Fingerprint& b)
{
    return a.size == b.size && a.hash == b.hash;
}

// What the build made: written into the program by the build from its own images.dat,
// sounds.dat and patches.dat, so the program and the files it may load always come from one build.
extern const Fingerprint kBuiltImages;
extern const Fingerprint kBuiltSounds;
extern const Fingerprint kBuiltPatches;

// Reads the file at path, but never more than limit bytes, into out. On failure returns false
// with errno set: ENOENT, EACCES, EISDIR, EIO... or ENODEV for anything but a plain file (a FIFO
// is neither waited on nor read). A file longer than limit gives the size limit + 1.
bool fingerprint_file(const std::string& path, long long limit, Fingerprint& out);

// Checks that the file at path is the one the build made. On failure sets error to one line
// naming the file, what is wrong and where (shown_dir, its folder as the player knows it); the
// library's loader must then not be run on it.
bool check_resource_file(const std::string& path, const Fingerprint& expected,
                         const std::string& shown_dir, std::string& error);
