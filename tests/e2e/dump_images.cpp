// tests/e2e/dump_images.cpp: writes every picture of images.dat as a 24-bit BMP named after its
// handle (imenu[1].bmp, background_credits.bmp; the icons as icon32.bmp and icon64.bmp), so
// end-to-end tests can compare the real window with the pictures the game draws.
#include "base/resources.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dump_images IMAGES.DAT OUTPUT-DIRECTORY\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "dump_images: cannot start the Allegro library\n");
        return 1;
    }
    // The game loads its pictures at 16 bits, so the dump shows the colours the window shows.
    set_color_depth(16);
    set_color_conversion(COLORCONV_TOTAL);
    DATAFILE* file = load_datafile(argv[1]);
    if (!file) {
        std::fprintf(stderr, "dump_images: cannot read %s\n", argv[1]);
        return 1;
    }
    for (const ImageSlot& slot : kImageSlots) {
        if (file[slot.index].type != DAT_BITMAP) {
            std::fprintf(stderr, "dump_images: object %d is not a picture\n", slot.index);
            return 1;
        }
        const std::string path = std::string(argv[2]) + "/" + slot.name + ".bmp";
        if (save_bitmap(path.c_str(), static_cast<BITMAP*>(file[slot.index].dat), nullptr) != 0) {
            std::fprintf(stderr, "dump_images: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
END_OF_MAIN()
