// resources/write_fingerprints.cpp: run by the build once images.dat and sounds.dat are made;
// writes the C++ source that gives the program their fingerprints.
#include "store/resource_check.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

bool write_one(std::FILE* out, const char* variable, const char* path)
{
    Fingerprint f{};
    // No resource comes near 1 GiB; a larger file is a fault of the build.
    if (!fingerprint_file(path, 1ll << 30, f) || f.size > (1ll << 30)) {
        std::fprintf(stderr, "write_fingerprints: %s: %s\n", path,
                     f.size > (1ll << 30) ? "too large" : std::strerror(errno));
        return false;
    }
    std::fprintf(out, "const Fingerprint %s = {%lld, 0x%016" PRIx64 "ull};\n", variable, f.size,
                 f.hash);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: write_fingerprints IMAGES.DAT SOUNDS.DAT PATCHES.DAT OUT.cpp\n");
        return 2;
    }
    const std::string out_path = argv[4];
    const std::string temporary = out_path + ".new";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) {
        std::perror(temporary.c_str());
        return 1;
    }
    std::fprintf(out, "// Written by the build from its own resource files; do not edit.\n"
                      "#include \"store/resource_check.h\"\n\n");
    const bool ok = write_one(out, "kBuiltImages", argv[1]) &&
                    write_one(out, "kBuiltSounds", argv[2]) &&
                    write_one(out, "kBuiltPatches", argv[3]);
    if (std::fclose(out) != 0 || !ok || std::rename(temporary.c_str(), out_path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
