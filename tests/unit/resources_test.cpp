// tests/unit/resources_test.cpp: images.dat and sounds.dat as the game loads them, each handle
// holding the object stored under its own name.
#include "shell/resources.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{

// The handles' names, written from their declarations and not from the tables under test, so
// that a row pointing a handle at another handle's object fails.
struct NamedHandle {
    const void* handle;
    std::string name;
};

template <typename T>
void add(std::vector<NamedHandle>& names, const char* base, T* handles, int count)
{
    for (int i = 0; i < count; ++i) {
        names.push_back({&handles[i], std::string(base) + "[" + std::to_string(i) + "]"});
    }
}

std::string handle_name(const void* handle)
{
    static const std::vector<NamedHandle> names = [] {
        std::vector<NamedHandle> n = {
            {&background, "background"},
            {&background_credits, "background_credits"},
            {&background_highscore, "background_highscore"},
            {&background_highscore_type, "background_highscore_type"},
            {&background_intro, "background_intro"},
            {&background_play, "background_play"},
            {&background_settings, "background_settings"},
            {&blocks, "blocks"},
            {&cbmpaz_18px, "cbmpaz_18px"},
            {&erasbmp09_18px, "erasbmp09_18px"},
            {&font_highscore_09, "font_highscore_09"},
            {&game_over, "game_over"},
            {&new_level, "new_level"},
            {&stonefallen, "stonefallen"},
            {&stonemove, "stonemove"},
        };
        add(n, "imenu", imenu, 10);
        add(n, "isettings", isettings, 6);
        add(n, "settings_imusic", settings_imusic, 5);
        add(n, "settings_isound", settings_isound, 2);
        add(n, "music", music, 4);
        return n;
    }();
    for (const NamedHandle& n : names) {
        if (n.handle == handle) {
            return n.name;
        }
    }
    return "an unknown handle";
}

// The name dat stores with an object made from the file of that handle's name: imenu[4] with
// kind "BMP" is IMENU4_BMP.
std::string stored_name(const std::string& handle, const char* kind)
{
    std::string name;
    for (char c : handle) {
        if (c != '[' && c != ']') {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return name + "_" + kind;
}

std::string name_in_file(const DATAFILE& object)
{
    return get_datafile_property(&object, DAT_NAME);
}

} // namespace

TEST(Resources, EveryImageHasItsIndexNameKindAndSize)
{
    REQUIRE_RESOURCES();
    int count = 0;
    while (images[count].type != DAT_END) {
        ++count;
    }
    EXPECT_EQ(count, kImageCount);
    for (const ImageSlot& slot : kImageSlots) {
        SCOPED_TRACE(slot.index);
        ASSERT_EQ(images[slot.index].type, DAT_BITMAP);
        const BITMAP* bmp = static_cast<BITMAP*>(images[slot.index].dat);
        EXPECT_EQ(bmp->w, slot.width);
        EXPECT_EQ(bmp->h, slot.height);
        EXPECT_EQ(bitmap_color_depth(const_cast<BITMAP*>(bmp)), 16);
        if (slot.handle) {
            EXPECT_EQ(*slot.handle, bmp);
        }
        // The object was made from the picture of its handle's name; the icons have only a name.
        const std::string owner = slot.handle ? handle_name(slot.handle) : slot.name;
        EXPECT_EQ(name_in_file(images[slot.index]), stored_name(owner, "BMP"));
    }
}

TEST(Resources, EverySoundHasItsIndexNameAndKind)
{
    REQUIRE_RESOURCES();
    int count = 0;
    while (fsounds[count].type != DAT_END) {
        ++count;
    }
    EXPECT_EQ(count, kSoundCount);
    for (const SoundSlot& slot : kSoundSlots) {
        SCOPED_TRACE(slot.index);
        if (slot.sample) {
            ASSERT_EQ(fsounds[slot.index].type, DAT_SAMPLE);
            const SAMPLE* s = static_cast<SAMPLE*>(fsounds[slot.index].dat);
            EXPECT_GT(s->len, 0u);
            // An effect is short, so that it never drowns the next one.
            EXPECT_LT(s->len, s->freq);
            EXPECT_EQ(*slot.sample, s);
            EXPECT_EQ(name_in_file(fsounds[slot.index]),
                      stored_name(handle_name(slot.sample), "WAV"));
        } else {
            ASSERT_EQ(fsounds[slot.index].type, DAT_MIDI);
            EXPECT_EQ(*slot.tune, fsounds[slot.index].dat);
            EXPECT_EQ(name_in_file(fsounds[slot.index]),
                      stored_name(handle_name(slot.tune), "MID"));
        }
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(music[i], nullptr) << "music[" << i << "]";
    }
}

TEST(Resources, MenuItemsAreOpaqueAndHighlightsDiffer)
{
    // Items replace each other in place with draw_sprite, so a transparent pixel would keep a trace
    // of the other form.
    REQUIRE_RESOURCES();
    const int mask = bitmap_mask_color(imenu[0]);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        int transparent = 0;
        for (int y = 0; y < imenu[i]->h; ++y) {
            for (int x = 0; x < imenu[i]->w; ++x) {
                transparent += getpixel(imenu[i], x, y) == mask;
            }
        }
        EXPECT_EQ(transparent, 0);
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(same_pixels(imenu[2 * i], 0, 0, imenu[2 * i + 1], 0, 0, 400, 50)) << i;
    }
}
