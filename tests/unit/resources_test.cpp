// tests/unit/resources_test.cpp: images.dat and sounds.dat as the game loads them.
#include "shell/resources.h"
#include "tests/unit/headless.h"

#include <gtest/gtest.h>

TEST(Resources, EveryImageHasItsIndexKindAndSize)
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
    }
}

TEST(Resources, EverySoundHasItsIndexAndKind)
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
        } else {
            ASSERT_EQ(fsounds[slot.index].type, DAT_MIDI);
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
