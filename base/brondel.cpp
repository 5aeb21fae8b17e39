// base/brondel.cpp: the base class and the fade to black after the intro.
#include "base/brondel.h"

#include "platform/window_scale.h"

#include <allegro.h>

namespace
{

constexpr bool glyphs_are_contiguous()
{
    for (int d = 1; d < 10; ++d) {
        if (kDigitGlyphs[d].x != kDigitGlyphs[d - 1].x + kDigitGlyphs[d - 1].width) {
            return false;
        }
    }
    return kDigitGlyphs[0].x == 0 && kDigitGlyphs[9].x + kDigitGlyphs[9].width == 124;
}
static_assert(glyphs_are_contiguous(), "the digit strip has no gaps and is 124 pixels wide");

int effective_speed(int speed)
{
    return speed <= 0 ? 16 : speed;
}

} // namespace

Brondel::Brondel()
{
    sound_on = 1;
    for (int d = 0; d < 10; ++d) {
        digit_glyphs[d] = kDigitGlyphs[d];
    }
}

void Brondel::highcolor_fade_out(int speed)
{
    // The screen bitmap's own size: SCREEN_W and SCREEN_H in the game, and also right for the
    // memory bitmap that stands in for the screen in tests.
    const int w = screen->w;
    const int h = screen->h;
    BITMAP* snapshot = create_bitmap(w, h);
    BITMAP* work = snapshot ? create_bitmap(w, h) : nullptr;
    if (snapshot && work) {
        blit(screen, snapshot, 0, 0, 0, 0, w, h);
        speed = effective_speed(speed);
        for (int a = 255 - speed; a > 0; a -= speed) {
            clear_to_color(work, 0);
            set_trans_blender(0, 0, 0, a);
            draw_trans_sprite(work, snapshot, 0, 0);
            vsync();
            blit(work, screen, 0, 0, 0, 0, w, h);
            show_picture();
        }
    }
    if (work) {
        destroy_bitmap(work);
    }
    if (snapshot) {
        destroy_bitmap(snapshot);
    }
    // The far corner lies one past the last pixel; the library clips it.
    rectfill(screen, 0, 0, w, h, makecol(0, 0, 0));
}
