// platform/stage.cpp: the cover over the library's window, with the enlarged picture in its middle.
#include "platform/stage.h"

#include "platform/game_display.h"
#include "platform/monitor_layout.h"
#include "platform/x_screen.h"

#include <allegro.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// The game's connection and the library's window, from the first stage on.
Display* display = nullptr;
Window window = 0;

// The cover over the library's window: black, with the picture's window at its centre, whose
// background is a pixmap the enlarged picture is put into, so the server repaints it by itself.
struct Stage {
    Window cover = 0;
    Window frame = 0;
    Pixmap pixmap = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;
    int width = 0;
    int height = 0;
    FullScreenLayout layout{};
};
Stage stage;
// Each 16-bit pixel of the game as the display's pixel.
std::vector<std::uint32_t> colours;

// Shared memory spares the copy of every picture through the connection, where the display is on
// this machine; elsewhere the picture goes through the connection.
XImage* make_image(Visual* visual, int depth, int width, int height)
{
    int major = 0;
    int minor = 0;
    Bool pixmaps = False;
    if (XShmQueryVersion(display, &major, &minor, &pixmaps)) {
        XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap,
                                        nullptr, &stage.shm, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height));
        if (image) {
            stage.shm.shmid =
                shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height,
                       IPC_CREAT | 0600);
            void* memory = stage.shm.shmid >= 0 ? shmat(stage.shm.shmid, nullptr, 0) : nullptr;
            if (memory && memory != reinterpret_cast<void*>(-1)) {
                stage.shm.shmaddr = image->data = static_cast<char*>(memory);
                stage.shm.readOnly = False;
                clear_x_error();
                XShmAttach(display, &stage.shm);
                XSync(display, False);
                // Marked for removal now, the segment goes when both sides let it go.
                shmctl(stage.shm.shmid, IPC_RMID, nullptr);
                if (!x_error_seen()) {
                    stage.shared = true;
                    return image;
                }
                shmdt(memory);
            } else if (stage.shm.shmid >= 0) {
                shmctl(stage.shm.shmid, IPC_RMID, nullptr);
            }
            image->data = nullptr;
            XDestroyImage(image);
        }
    }
    XImage* image =
        XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image) {
        image->data = static_cast<char*>(
            std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
        if (!image->data) {
            XDestroyImage(image);
            image = nullptr;
        }
    }
    return image;
}

// The display's pixel for each of the game's: the same colours as the library's 16-bit window
// shows, so full screen is the window's picture enlarged, pixel for pixel.
bool choose_colours(const XImage* image)
{
    const bool rgb32 = image->bits_per_pixel == 32 && image->red_mask == 0xff0000 &&
                       image->green_mask == 0xff00 && image->blue_mask == 0xff;
    const bool rgb16 = image->bits_per_pixel == 16 && image->red_mask == 0xf800 &&
                       image->green_mask == 0x7e0 && image->blue_mask == 0x1f;
    if (!rgb32 && !rgb16) {
        return false;
    }
    // The display's format stays for the whole run: made at the first switch, kept for the next.
    if (colours.empty()) {
        colours.resize(1 << 16);
        for (int c = 0; c < 1 << 16; ++c) {
            colours[c] = rgb32 ? window_colour(c) : static_cast<std::uint32_t>(c);
        }
    }
    return true;
}

} // namespace

bool build_stage(int width, int height)
{
    display = game_display();
    window = game_window();
    drop_stage();
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    const FullScreenLayout layout = full_screen_layout(width, height);
    const int picture_width = kPictureWidth * layout.scale;
    const int picture_height = kPictureHeight * layout.scale;
    stage.image = make_image(attributes.visual, attributes.depth, picture_width, picture_height);
    if (!stage.image || !choose_colours(stage.image)) {
        drop_stage();
        return false;
    }
    stage.width = width;
    stage.height = height;
    stage.layout = layout;
    stage.pixmap = XCreatePixmap(display, window, static_cast<unsigned>(picture_width),
                                 static_cast<unsigned>(picture_height),
                                 static_cast<unsigned>(attributes.depth));
    XGCValues values{};
    values.foreground = BlackPixel(display, DefaultScreen(display));
    stage.gc = XCreateGC(display, stage.pixmap, GCForeground, &values);
    XFillRectangle(display, stage.pixmap, stage.gc, 0, 0, static_cast<unsigned>(picture_width),
                   static_cast<unsigned>(picture_height));

    XSetWindowAttributes cover{};
    cover.background_pixel = BlackPixel(display, DefaultScreen(display));
    // The pointer is hidden over the whole monitor, not only over the picture.
    cover.cursor = blank_cursor();
    stage.cover = XCreateWindow(display, window, 0, 0, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWBackPixel | CWCursor, &cover);
    XSetWindowAttributes frame{};
    frame.background_pixmap = stage.pixmap;
    stage.frame =
        XCreateWindow(display, stage.cover, layout.x, layout.y,
                      static_cast<unsigned>(picture_width), static_cast<unsigned>(picture_height),
                      0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap, &frame);
    XMapWindow(display, stage.frame);
    XMapRaised(display, stage.cover);
    XSync(display, False);
    return true;
}

void drop_stage()
{
    if (stage.cover) {
        XDestroyWindow(display, stage.cover);
    }
    if (stage.pixmap) {
        XFreePixmap(display, stage.pixmap);
    }
    if (stage.gc) {
        XFreeGC(display, stage.gc);
    }
    if (stage.image) {
        if (stage.shared) {
            XShmDetach(display, &stage.shm);
            XSync(display, False);
            shmdt(stage.shm.shmaddr);
            stage.image->data = nullptr;
        }
        XDestroyImage(stage.image);
    }
    stage = Stage{};
}

bool stage_shown()
{
    return stage.cover != 0;
}

bool stage_is(int width, int height)
{
    return stage.cover && width == stage.width && height == stage.height;
}

int stage_width()
{
    return stage.width;
}

int stage_height()
{
    return stage.height;
}

bool show_on_stage(BITMAP* picture, int left, int top, int w, int h)
{
    if (!stage.cover) {
        return false;
    }
    const int s = stage.layout.scale;
    XImage* image = stage.image;
    const int bytes = image->bits_per_pixel / 8;
    for (int y = top; y < top + h; ++y) {
        const auto* from = reinterpret_cast<const std::uint16_t*>(picture->line[y]) + left;
        char* first = image->data + static_cast<std::ptrdiff_t>(y * s) * image->bytes_per_line +
                      left * s * bytes;
        if (bytes == 4) {
            auto* to = reinterpret_cast<std::uint32_t*>(first);
            for (int x = 0; x < w; ++x) {
                std::fill_n(to, s, colours[from[x]]);
                to += s;
            }
        } else {
            auto* to = reinterpret_cast<std::uint16_t*>(first);
            for (int x = 0; x < w; ++x) {
                std::fill_n(to, s, static_cast<std::uint16_t>(from[x]));
                to += s;
            }
        }
        for (int k = 1; k < s; ++k) {
            std::memcpy(first + k * image->bytes_per_line, first,
                        static_cast<std::size_t>(w * s * bytes));
        }
    }
    const int x = left * s;
    const int y = top * s;
    const auto width = static_cast<unsigned>(w * s);
    const auto height = static_cast<unsigned>(h * s);
    if (stage.shared) {
        XShmPutImage(display, stage.pixmap, stage.gc, image, x, y, x, y, width, height, False);
    } else {
        XPutImage(display, stage.pixmap, stage.gc, image, x, y, x, y, width, height);
    }
    XClearArea(display, stage.frame, x, y, width, height, False);
    // The shared image is written again at the next picture: the server must have read it.
    XSync(display, False);
    return true;
}
