// tests/e2e/dump_images.cpp: writes every picture of images.dat as a 24-bit BMP named after its
// handle (imenu[1].bmp, background_credits.bmp), so end-to-end tests can compare the real window
// with the pictures the game draws.
#include "shell/resources.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

struct NamedHandle {
    std::string name;
    BITMAP** handle;
};

std::vector<NamedHandle> handle_names()
{
    std::vector<NamedHandle> names = {
        {"background", &background},
        {"background_credits", &background_credits},
        {"background_highscore", &background_highscore},
        {"background_highscore_type", &background_highscore_type},
        {"background_intro", &background_intro},
        {"background_play", &background_play},
        {"background_settings", &background_settings},
        {"blocks", &blocks},
        {"cbmpaz_18px", &cbmpaz_18px},
        {"erasbmp09_18px", &erasbmp09_18px},
        {"font_highscore_09", &font_highscore_09},
        {"game_over", &game_over},
    };
    const auto add_array = [&names](const char* base, BITMAP** array, int count) {
        for (int i = 0; i < count; ++i) {
            names.push_back({std::string(base) + "[" + std::to_string(i) + "]", &array[i]});
        }
    };
    add_array("imenu", imenu, 10);
    add_array("isettings", isettings, 6);
    add_array("settings_imusic", settings_imusic, 5);
    add_array("settings_isound", settings_isound, 2);
    return names;
}

// The two pictures without a handle are named by their index: object33, object34.
std::string name_of(const ImageSlot& slot, const std::vector<NamedHandle>& names)
{
    for (const NamedHandle& named : names) {
        if (named.handle == slot.handle) {
            return named.name;
        }
    }
    return "object" + std::to_string(slot.index);
}

} // namespace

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
    const std::vector<NamedHandle> names = handle_names();
    for (const ImageSlot& slot : kImageSlots) {
        if (file[slot.index].type != DAT_BITMAP) {
            std::fprintf(stderr, "dump_images: object %d is not a picture\n", slot.index);
            return 1;
        }
        const std::string path = std::string(argv[2]) + "/" + name_of(slot, names) + ".bmp";
        if (save_bitmap(path.c_str(), static_cast<BITMAP*>(file[slot.index].dat), nullptr) != 0) {
            std::fprintf(stderr, "dump_images: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
END_OF_MAIN()
