// tests/unit/resources_test.cpp: images.dat and sounds.dat as the game loads them, each handle
// holding the object stored under its own name.
#include "base/resources.h"
#include "store/resource_check.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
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
            {&notice_font, "notice_font"},
            {&new_level, "new_level"},
            {&stonefallen, "stonefallen"},
            {&stonemove, "stonemove"},
            {&background_controls, "background_controls"},
            {&controls_keys, "controls_keys"},
            {&controls_messages, "controls_messages"},
            {&hint_font, "hint_font"},
        };
        add(n, "imenu", imenu, 10);
        add(n, "isettings", isettings, 6);
        add(n, "settings_imusic", settings_imusic, 5);
        add(n, "settings_isound", settings_isound, 2);
        add(n, "settings_iextra", settings_iextra, 6);
        add(n, "settings_imusic_volume", settings_imusic_volume, 5);
        add(n, "settings_ieffects_volume", settings_ieffects_volume, 5);
        add(n, "icontrols", icontrols, 18);
        add(n, "controls_delay", controls_delay, 9);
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

namespace
{

std::string built_file(const char* name)
{
    std::ifstream in(std::string(BRONDEL_BUILD_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The line check_resource_file gives for name, run as an ordinary user when the tests run as
// root (root reads any file, so a mode-000 file would not show the refusal).
std::string refusal_as_user(const char* name, const Fingerprint& built)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        return "no pipe";
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        std::string error = "accepted";
        if (geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0)) {
            check_resource_file(name, built, "here", error);
        }
        if (write(pipe_ends[1], error.data(), error.size()) < 0) {
            _exit(1);
        }
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string line;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        line.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipe_ends[0]);
    waitpid(child, nullptr, 0);
    return line;
}

} // namespace

TEST(ResourceCheck, TheBuiltFilesPass)
{
    for (const auto& [name, built] :
         {std::pair{"images.dat", kBuiltImages}, std::pair{"sounds.dat", kBuiltSounds}}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(BRONDEL_BUILD_DIR) + "/" + name;
        Fingerprint found{};
        ASSERT_TRUE(fingerprint_file(path, 1ll << 30, found));
        EXPECT_EQ(found, built);
        EXPECT_EQ(found.size, static_cast<long long>(built_file(name).size()));
    }
}

// Each of these crashed the library's loader (a cut file, a wrong length) or the music player
// seconds later (sounds.dat one byte short): none may reach it.
TEST(ResourceCheck, DamagedFilesAreRefusedWithOneLine)
{
    const std::string images = built_file("images.dat");
    const std::string sounds = built_file("sounds.dat");
    ASSERT_FALSE(images.empty());
    ASSERT_FALSE(sounds.empty());
    std::string noise = images.substr(0, 12);
    for (std::uint32_t x = 1; noise.size() < images.size();) {
        x = x * 1103515245u + 12345u;
        noise += static_cast<char>(x >> 24);
    }
    std::string flipped = sounds;
    flipped[flipped.size() / 2] ^= 0x10;
    // An uncompressed file of one 16-bit picture that claims 65535 x 65535 pixels.
    const std::string huge_picture = std::string("slh.ALL.\0\0\0\1BMP \0\0\0\x10\0\0\0\x10", 24) +
                                     std::string("\0\x10\xff\xff\xff\xff", 6) + std::string(10, 0);
    const std::string images_size = std::to_string(images.size());

    const struct {
        const char* what;
        const char* name;
        std::string bytes;
        std::string line;
    } cases[] = {
        {"empty", "images.dat", "",
         "images.dat is damaged: 0 bytes where the game's own has " + images_size + ", in here"},
        {"the first 12 bytes", "images.dat", images.substr(0, 12),
         "images.dat is damaged: 12 bytes"},
        {"the first 1000 bytes", "images.dat", images.substr(0, 1000),
         "images.dat is damaged: 1000 bytes"},
        {"half", "images.dat", images.substr(0, images.size() / 2), "images.dat is damaged: "},
        {"a true header, then noise", "images.dat", noise,
         "images.dat is damaged: its bytes differ from the game's own, in here"},
        {"a picture of 65535 x 65535", "images.dat", huge_picture,
         "images.dat is damaged: 40 bytes"},
        {"one byte short", "sounds.dat", sounds.substr(0, sounds.size() - 1),
         "sounds.dat is damaged: " + std::to_string(sounds.size() - 1) + " bytes"},
        {"one byte more", "sounds.dat", sounds + '\0',
         "sounds.dat is damaged: more than the " + std::to_string(sounds.size()) +
             " bytes of the game's own, in here"},
        {"one bit flipped", "sounds.dat", flipped, "sounds.dat is damaged: its bytes differ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put_file(c.name, c.bytes);
        const Fingerprint& built =
            std::string(c.name) == "images.dat" ? kBuiltImages : kBuiltSounds;
        std::string error;
        EXPECT_FALSE(check_resource_file(c.name, built, "here", error));
        EXPECT_EQ(error.substr(0, c.line.size()), c.line);
        EXPECT_EQ(error.find('\n'), std::string::npos);
        unlink(c.name);
    }
}

TEST(ResourceCheck, AFileThatCannotBeReadSaysWhy)
{
    std::string error;
    EXPECT_FALSE(check_resource_file("images.dat", kBuiltImages, "here", error));
    EXPECT_EQ(error, "images.dat not found in here");

    ASSERT_EQ(mkdir("images.dat", 0755), 0);
    EXPECT_FALSE(check_resource_file("images.dat", kBuiltImages, "here", error));
    EXPECT_EQ(error, "images.dat cannot be read in here: Is a directory");
    rmdir("images.dat");

    // A FIFO with no writer: refused at once, not waited on.
    ASSERT_EQ(mkfifo("images.dat", 0644), 0);
    EXPECT_FALSE(check_resource_file("images.dat", kBuiltImages, "here", error));
    EXPECT_EQ(error, "images.dat cannot be read in here: not a regular file");
    unlink("images.dat");

    // The scratch directory must let the ordinary user reach the file.
    put_file("images.dat", built_file("images.dat"));
    chmod("images.dat", 0);
    chmod(".", 0755);
    EXPECT_EQ(refusal_as_user("images.dat", kBuiltImages),
              "images.dat cannot be read in here: Permission denied");
    unlink("images.dat");
}

TEST(ResourceCheck, LoadingStopsAtADamagedFile)
{
    // The program's own path: a half images.dat never reaches the loader, and the handles stay.
    const std::string images_bytes = built_file("images.dat");
    put_file("images.dat", images_bytes.substr(0, images_bytes.size() / 2));
    put_file("sounds.dat", built_file("sounds.dat"));
    DATAFILE* const kept = images;
    std::string error;
    EXPECT_FALSE(load_resources(error));
    EXPECT_EQ(error.rfind("images.dat is damaged: ", 0), 0u) << error;
    EXPECT_EQ(images, kept);
    unlink("images.dat");
    unlink("sounds.dat");
}
