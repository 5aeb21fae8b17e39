// platform/window_scale.cpp: the window enlarged by a whole factor on large and high-density
// screens.
#include "platform/window_scale.h"

#include "platform/fullscreen.h"
#include "platform/scale_choice.h"
#include "platform/stage.h"
#include "platform/window_place.h"
#include "platform/x_screen.h"

#include <allegro.h>
#include <xalleg.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

int scale = 1;
// Set once the game draws into a picture of its own: the real window, the enlarged picture that
// is copied into it (only above scale 1), and the game's picture as it was last shown, against
// which a new one is compared.
BITMAP* window_bitmap = nullptr;
BITMAP* enlarged = nullptr;
BITMAP* shown = nullptr;
// The first picture is shown whole, whatever the comparison says.
bool shown_is_stale = true;
// A 32-bit window on a 24-bit desktop: each of the game's 16-bit colours as the window's pixel.
std::vector<std::uint32_t> colour32;

// The library sends what was copied into the window only when its own thread next looks at the
// display, every 10 ms or so; a menu's answer to a key took 15 ms to show at the median, 5 ms once
// sent at once, as full screen's are.
void send_to_window()
{
    if (_xwin.display) {
        XLOCK();
        XFlush(_xwin.display);
        XUNLOCK();
    }
}

// The monitors as RandR 1.5 reports them; the whole X screen as one when it reports none. Of
// them, the one monitor_for_pointer chooses; false when the display cannot be opened.
bool monitor_from_display(Monitor& chosen)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    const Window root = DefaultRootWindow(display);
    const std::vector<Monitor> monitors = list_monitors(display);
    Window root_back = 0;
    Window child = 0;
    int pointer_x = -1;
    int pointer_y = -1;
    int window_x = 0;
    int window_y = 0;
    unsigned buttons = 0;
    XQueryPointer(display, root, &root_back, &child, &pointer_x, &pointer_y, &window_x, &window_y,
                  &buttons);
    XCloseDisplay(display);
    chosen = *monitor_for_pointer(monitors, pointer_x, pointer_y);
    return true;
}

// The library shuts the graphics down at exit with whatever `screen` then is: give it back its
// own bitmap, and let the game's picture go with the rest.
void restore_screen()
{
    if (!window_bitmap) {
        return;
    }
    BITMAP* picture = screen;
    screen = window_bitmap;
    window_bitmap = nullptr;
    for (BITMAP* b : {picture, enlarged, shown}) {
        if (b) {
            destroy_bitmap(b);
        }
    }
    enlarged = shown = nullptr;
}

// The window's depth at a scale above 1: the desktop's own where it has 32 bits a pixel, since the
// library would otherwise convert every pixel of the large window from 16 bits on each copy
// (measured: 0.6 ms instead of 0.1 ms for a whole 800 x 1000 window); 16 elsewhere.
int window_depth()
{
    return desktop_color_depth() == 32 ? 32 : 16;
}

// From here on the game draws into a picture of its own; false (and nothing changed) when the
// bitmaps cannot be made.
bool redirect_screen(int s)
{
    const int depth = bitmap_color_depth(screen);
    if (depth != 16 && depth != 32) {
        return false;
    }
    BITMAP* picture = create_bitmap_ex(16, kPictureWidth, kPictureHeight);
    // At scale 1 the picture goes to the window as it is.
    BITMAP* big = s > 1 ? create_bitmap_ex(depth, kPictureWidth * s, kPictureHeight * s) : nullptr;
    BITMAP* last = create_bitmap_ex(16, kPictureWidth, kPictureHeight);
    if (!picture || (s > 1 && !big) || !last) {
        for (BITMAP* b : {picture, big, last}) {
            if (b) {
                destroy_bitmap(b);
            }
        }
        return false;
    }
    // The s rows of the enlarged picture that show one row of the game's are the same memory:
    // each row is enlarged once, and the copy to the window reads it s times.
    for (int y = 0; big && y < kPictureHeight * s; ++y) {
        big->line[y] = big->line[y - y % s];
    }
    if (big && depth == 32) {
        colour32.resize(1 << 16);
        for (int c = 0; c < 1 << 16; ++c) {
            const std::uint32_t rgb = window_colour(c);
            colour32[c] = makecol32(rgb >> 16, rgb >> 8 & 0xff, rgb & 0xff);
        }
    }
    // A new window is black, and so is the picture until the game draws.
    clear_to_color(picture, 0);
    window_bitmap = screen;
    enlarged = big;
    shown = last;
    shown_is_stale = true;
    screen = picture;
    scale = s;
    std::atexit(restore_screen);
    return true;
}

// Copies the w x h rectangle at (left, top) of the game's picture into `enlarged`, each pixel as
// s of the window's pixels side by side (its s rows share their memory).
template <typename Pixel, typename Convert>
void enlarge(BITMAP* picture, int left, int top, int w, int h, Convert convert)
{
    const int s = scale;
    for (int y = top; y < top + h; ++y) {
        const auto* from = reinterpret_cast<const std::uint16_t*>(picture->line[y]) + left;
        auto* to = reinterpret_cast<Pixel*>(enlarged->line[y * s]) + left * s;
        for (int x = 0; x < w; ++x) {
            const Pixel p = convert(from[x]);
            for (int k = 0; k < s; ++k) {
                *to++ = p;
            }
        }
    }
}

} // namespace

int open_game_window()
{
    const char* value = std::getenv("BRONDEL_SCALE");
    int s = scale_from_environment(value);
    if (value && s == 0) {
        std::fprintf(stderr,
                     "brondel: BRONDEL_SCALE=%s is not a whole number from 1 to %d; the "
                     "monitor's size decides the scale\n",
                     value, kMaxScale);
    }
    // The monitor is wanted even when the scale is given: the window is placed on it.
    Monitor monitor{};
    const bool monitor_known = monitor_from_display(monitor);
    if (s == 0) {
        s = monitor_known ? fitting_scale(monitor.width, monitor.height) : 1;
    }
    if (s > 1) {
        if (monitor_known) {
            place_window_before_map(monitor, kPictureWidth * s, kPictureHeight * s);
        }
        // Only the window takes the other depth: the pictures are loaded and drawn at 16 bits.
        set_color_depth(window_depth());
        const bool opened =
            set_gfx_mode(GFX_AUTODETECT_WINDOWED, kPictureWidth * s, kPictureHeight * s, 0, 0) == 0;
        set_color_depth(16);
        if (opened && redirect_screen(s)) {
            end_placement_before_map();
            if (monitor_known) {
                place_window(monitor, kPictureWidth * s, kPictureHeight * s);
            }
            return 0;
        }
        std::fprintf(stderr, "brondel: cannot open a %dx%d window%s%s; opening a %dx%d one\n",
                     kPictureWidth * s, kPictureHeight * s, *allegro_error ? ": " : "",
                     allegro_error, kPictureWidth, kPictureHeight);
    }
    if (monitor_known) {
        place_window_before_map(monitor, kPictureWidth, kPictureHeight);
    }
    const int opened = set_gfx_mode(GFX_AUTODETECT_WINDOWED, kPictureWidth, kPictureHeight, 0, 0);
    end_placement_before_map();
    if (opened == 0 && monitor_known) {
        place_window(monitor, kPictureWidth, kPictureHeight);
    }
    // Drawn straight into the window, a stone that moves is seen for a moment with some of its
    // blocks gone: at scale 1 too the window only ever gets finished pictures. Where the picture
    // cannot be made, the game still draws into the window.
    if (opened == 0) {
        redirect_screen(1);
    }
    return opened;
}

int window_scale()
{
    return scale;
}

void show_picture()
{
    if (!window_bitmap) {
        return;
    }
    // A switch to or from full screen is made here, on the game's thread, between two pictures;
    // the new place then gets the picture whole.
    if (follow_full_screen()) {
        shown_is_stale = true;
    }
    // Only the rectangle that changed since the last call is enlarged and sent to the window:
    // most waits follow a few cells or a digit, and the comparison costs far less than a copy.
    BITMAP* picture = screen;
    int top = kPictureHeight;
    int bottom = -1;
    int left = kPictureWidth;
    int right = -1;
    for (int y = 0; y < kPictureHeight; ++y) {
        const auto* now = reinterpret_cast<const std::uint16_t*>(picture->line[y]);
        const auto* was = reinterpret_cast<const std::uint16_t*>(shown->line[y]);
        if (!shown_is_stale && std::memcmp(now, was, kPictureWidth * sizeof *now) == 0) {
            continue;
        }
        int l = 0;
        int r = kPictureWidth - 1;
        if (!shown_is_stale) {
            while (now[l] == was[l]) {
                ++l;
            }
            while (now[r] == was[r]) {
                --r;
            }
        }
        top = top < y ? top : y;
        bottom = y;
        left = left < l ? left : l;
        right = right > r ? right : r;
    }
    if (bottom < 0) {
        return;
    }
    shown_is_stale = false;
    const int w = right - left + 1;
    const int h = bottom - top + 1;
    blit(picture, shown, left, top, left, top, w, h);
    if (show_on_stage(picture, left, top, w, h)) {
        return;
    }

    if (!enlarged) {
        blit(picture, window_bitmap, left, top, left, top, w, h);
        send_to_window();
        return;
    }
    if (bitmap_color_depth(enlarged) == 32) {
        enlarge<std::uint32_t>(picture, left, top, w, h,
                               [](std::uint16_t c) { return colour32[c]; });
    } else {
        enlarge<std::uint16_t>(picture, left, top, w, h, [](std::uint16_t c) { return c; });
    }
    const int s = scale;
    blit(enlarged, window_bitmap, left * s, top * s, left * s, top * s, w * s, h * s);
    send_to_window();
}
