// play/hint_line.cpp: the play screen's hint, written from the keys in force.
#include "play/hint_line.h"

#include "base/resources.h"
#include "play/hint_text.h"

#include <allegro.h>

namespace
{

constexpr int kCentre = 200;
// The lettering's top: its baseline at 478, where the other screens' hints stand.
constexpr int kTop = 466;
// The band's width, 8 pixels clear of either edge of the picture.
constexpr int kRoom = 384;
// The other hints' colour.
constexpr int kInk[] = {100, 108, 156};
// The arrows' band of hint_font is read as a grid from the space on; they belong at U+2190.
constexpr int kFirstArrow = 0x2190;

FONT* lettering()
{
    static FONT* made = nullptr;
    static bool tried = false;
    if (tried || !hint_font) {
        return made;
    }
    tried = true;
    const int band = (hint_font->h - 1) / 2;
    FONT* text = nullptr;
    FONT* arrows = nullptr;
    // Each band with the yellow lines above and below it, as the grid's reader wants.
    for (int i = 0; i < 2; ++i) {
        if (BITMAP* part = create_sub_bitmap(hint_font, 0, i * band, hint_font->w, band + 1)) {
            (i == 0 ? text : arrows) = grab_font_from_bitmap(part);
            destroy_bitmap(part);
        }
    }
    if (text && arrows && transpose_font(arrows, kFirstArrow - ' ') == 0) {
        made = merge_fonts(text, arrows);
    }
    if (arrows) {
        destroy_font(arrows);
    }
    if (made && text) {
        destroy_font(text);
    } else {
        // Without the arrows the words still read.
        made = text;
    }
    return made;
}

} // namespace

void draw_hint_line(const KeyBindings& keys)
{
    FONT* f = lettering();
    if (!f) {
        return;
    }
    const auto width = [f](const std::string& s) { return text_length(f, s.c_str()); };
    draw_hint_words(hint_text(keys, width, kRoom));
}

void draw_hint_words(const std::string& hint)
{
    FONT* f = lettering();
    if (!f) {
        return;
    }
    const int w = text_length(f, hint.c_str());
    const int h = text_height(f);
    BITMAP* coverage = create_bitmap_ex(16, w, h);
    BITMAP* ink = create_bitmap_ex(32, w, h);
    if (coverage && ink) {
        // The glyphs are their coverage in grey: it becomes the ink's alpha, so the letters' soft
        // edges blend into whatever part of the sky lies under them, as the picture's text did.
        clear_to_color(coverage, 0);
        textout_ex(coverage, f, hint.c_str(), 0, 0, -1, -1);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int alpha = getg16(getpixel(coverage, x, y));
                putpixel(ink, x, y, makeacol32(kInk[0], kInk[1], kInk[2], alpha));
            }
        }
        set_alpha_blender();
        draw_trans_sprite(screen, ink, kCentre - w / 2, kTop);
    }
    if (coverage) {
        destroy_bitmap(coverage);
    }
    if (ink) {
        destroy_bitmap(ink);
    }
}
