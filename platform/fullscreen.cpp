// platform/fullscreen.cpp: the game on a whole monitor, at the largest whole scale, and back to
// its window.
//
// The library's window is never made again: the window manager (or, with none, the game itself)
// makes it as large as the monitor, and the game covers it with a black window of its own that
// holds the enlarged picture in its middle. Leaving full screen takes that cover away, and the
// library's window, at its own size and scale, is there as it was. A window that the window
// manager makes larger than its own size by itself (maximised, tiled) gets the same cover, cut to
// its size, for as long as it stays larger.
#include "platform/fullscreen.h"

#include "platform/screen_choice.h"
#include "platform/waits.h"
#include "platform/window_scale.h"

#include <allegro.h>
#include <xalleg.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{

// A window manager resizes a window in a few milliseconds; past this one is taken to have refused.
constexpr auto kWindowManagerPatience = std::chrono::milliseconds(1500);

std::atomic<bool> switch_asked{false};
std::atomic<bool> start_asked{false};
// Set by the connection's watcher when the window manager has told something, until the game's
// thread has read it: a wait ends early for it, as for a switch.
std::atomic<bool> events_waiting{false};

// The game's own connection to the display: the library's serves its event thread, under its lock.
Display* display = nullptr;
Window window = 0; // the library's top-level window
Atom net_wm_state = 0;
Atom net_wm_state_fullscreen = 0;
Cursor blank_cursor = 0;

bool full = false;
// Whether the window manager was asked for full screen, or the game resized the window itself.
bool by_window_manager = false;
// The window's place and size hints before full screen, given back after it.
int saved_x = 0;
int saved_y = 0;
XSizeHints saved_hints{};
long saved_hints_supplied = 0;
bool hints_saved = false;

// Errors on the game's connection are the game's to handle (a window manager's check window that
// is gone); the library's go to the handler it had.
int (*library_error_handler)(Display*, XErrorEvent*) = nullptr;
bool x_error = false;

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

bool said_failure = false;

void say_once(const char* what)
{
    if (!said_failure) {
        std::fprintf(stderr, "brondel: %s; the game stays in its window\n", what);
    }
    said_failure = true;
}

int on_x_error(Display* d, XErrorEvent* error)
{
    if (d == display) {
        x_error = true;
        return 0;
    }
    return library_error_handler ? library_error_handler(d, error) : 0;
}

// A wait for a key may last long, and the game's thread reads the connection only between waits:
// this thread only looks for news on the connection (it reads nothing of it) and ends the wait, so
// that a window the window manager made larger or took out of full screen is covered or given
// back at once, not at the wait's next guard a second later.
void watch_connection(int fd)
{
    for (;;) {
        pollfd news{fd, POLLIN, 0};
        if (poll(&news, 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (news.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            return;
        }
        events_waiting = true;
        wake_waits();
        // The bytes stay on the connection until the game's thread reads them.
        while (events_waiting) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

bool connect()
{
    // Tried once: a display that refused a second connection is not asked at every picture.
    static bool tried = false;
    if (display || tried) {
        return display != nullptr;
    }
    window = _xwin.wm_window;
    if (!window || !_xwin.display) {
        return false;
    }
    tried = true;
    display = XOpenDisplay(DisplayString(_xwin.display));
    if (!display) {
        return false;
    }
    library_error_handler = XSetErrorHandler(on_x_error);
    net_wm_state = XInternAtom(display, "_NET_WM_STATE", False);
    net_wm_state_fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // Told of the window's size and of the window manager's view of its state, to follow them.
    XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask);
    static const char nothing[1] = {0};
    const Pixmap dot = XCreateBitmapFromData(display, window, nothing, 1, 1);
    XColor black{};
    blank_cursor = XCreatePixmapCursor(display, dot, dot, &black, &black, 0, 0);
    XFreePixmap(display, dot);
    XFlush(display);
    std::thread(watch_connection, ConnectionNumber(display)).detach();
    return true;
}

// A property of 32-bit items (windows, atoms) as a list; empty when it is not there.
std::vector<unsigned long> list_property(Window w, const char* name, Atom type)
{
    Atom actual_type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    x_error = false;
    if (XGetWindowProperty(display, w, XInternAtom(display, name, False), 0, 1024, False, type,
                           &actual_type, &format, &count, &after, &data) == Success &&
        !x_error && data && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data) {
        XFree(data);
    }
    return items;
}

// A window manager that follows the desktop standards shows that it runs with a check window
// naming itself, and lists the states it takes.
bool window_manager_takes_full_screen()
{
    const Window root = DefaultRootWindow(display);
    const auto check = list_property(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty() || list_property(check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) != check) {
        return false;
    }
    const auto supported = list_property(root, "_NET_SUPPORTED", XA_ATOM);
    return std::find(supported.begin(), supported.end(), net_wm_state_fullscreen) !=
           supported.end();
}

bool window_manager_shows_full_screen()
{
    const auto state = list_property(window, "_NET_WM_STATE", XA_ATOM);
    return std::find(state.begin(), state.end(), net_wm_state_fullscreen) != state.end();
}

void ask_window_manager(bool full_screen)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = net_wm_state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = full_screen ? 1 : 0; // add, remove
    event.xclient.data.l[1] = static_cast<long>(net_wm_state_fullscreen);
    event.xclient.data.l[3] = 1; // asked by the program itself
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// The library fixes the window's size for the window manager, and some managers refuse full
// screen to a window of fixed size: the bounds are lifted while it is full screen.
void lift_size_bounds()
{
    if (!hints_saved) {
        hints_saved = XGetWMNormalHints(display, window, &saved_hints, &saved_hints_supplied);
    }
    XSizeHints hints = saved_hints;
    hints.flags &= ~(PMinSize | PMaxSize);
    XSetWMNormalHints(display, window, &hints);
}

void restore_size_bounds()
{
    if (hints_saved) {
        XSetWMNormalHints(display, window, &saved_hints);
        hints_saved = false;
    }
}

void window_size(int& width, int& height)
{
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned w = 0;
    unsigned h = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

// Waits until the window is width x height (or, with other_than, no longer that size).
bool wait_for_size(int width, int height, bool other_than = false)
{
    const auto deadline = std::chrono::steady_clock::now() + kWindowManagerPatience;
    for (;;) {
        int w = 0;
        int h = 0;
        window_size(w, h);
        if ((w == width && h == height) != other_than) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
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
                x_error = false;
                XShmAttach(display, &stage.shm);
                XSync(display, False);
                // Marked for removal now, the segment goes when both sides let it go.
                shmctl(stage.shm.shmid, IPC_RMID, nullptr);
                if (!x_error) {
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

// The cover for a window of width x height, mapped over the library's window.
bool build_stage(int width, int height)
{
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
    cover.cursor = blank_cursor;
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

// Back to the window as it was: its size bounds, its background, and no cover.
void give_back()
{
    if (by_window_manager) {
        restore_size_bounds();
    }
    XSetWindowBackground(display, window, BlackPixel(display, DefaultScreen(display)));
    drop_stage();
    XSync(display, False);
    full = false;
}

bool enter()
{
    if (!connect()) {
        say_once("full screen needs the X display");
        return false;
    }
    const Window root = DefaultRootWindow(display);
    Window child = 0;
    int width = 0;
    int height = 0;
    window_size(width, height);
    XTranslateCoordinates(display, window, root, 0, 0, &saved_x, &saved_y, &child);
    const std::vector<Monitor> monitors = list_monitors(display);
    const Monitor* monitor = monitor_of_window(monitors, saved_x, saved_y, width, height);
    if (!monitor) {
        say_once("no monitor is known for full screen");
        return false;
    }
    // The cover goes on first, still cut to the window's size: the window then grows black, with
    // no corner of the library's picture in it. The window's own background is not painted as it
    // grows, since the cover is painted over it at once: on a large monitor each painting of
    // the whole of it is a visible part of the switch's time.
    if (!build_stage(monitor->width, monitor->height)) {
        say_once("full screen needs a display of 16 or 24 bits a pixel");
        return false;
    }
    XSetWindowBackgroundPixmap(display, window, None);
    by_window_manager = window_manager_takes_full_screen();
    if (by_window_manager) {
        lift_size_bounds();
        ask_window_manager(true);
    } else {
        // With no window manager the window is simply given the monitor's place, above the rest.
        XMoveResizeWindow(display, window, monitor->x, monitor->y,
                          static_cast<unsigned>(monitor->width),
                          static_cast<unsigned>(monitor->height));
        XRaiseWindow(display, window);
    }
    XFlush(display);
    if (!wait_for_size(monitor->width, monitor->height)) {
        if (by_window_manager) {
            ask_window_manager(false);
        } else {
            XMoveResizeWindow(display, window, saved_x, saved_y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height));
        }
        wait_for_size(width, height);
        give_back();
        say_once("the window did not become as large as the monitor");
        return false;
    }
    full = true;
    return true;
}

void leave()
{
    if (by_window_manager) {
        ask_window_manager(false);
    } else {
        XMoveResizeWindow(display, window, saved_x, saved_y,
                          static_cast<unsigned>(_xwin.window_width),
                          static_cast<unsigned>(_xwin.window_height));
    }
    XFlush(display);
    // The cover stays until the window leaves the monitor's size, so the monitor never shows the
    // library's window in a corner of a large black one. A window maximised before full screen
    // comes back maximised, not at its own size, and then keeps a cover of its own.
    wait_for_size(stage.width, stage.height, true);
    give_back();
}

// Outside full screen, the window shows the library's picture at its own size; a window made
// larger than that shows the picture as full screen does, on a cover of the window's size. True
// when the cover came, went or changed.
bool fit_cover_to_window()
{
    int width = 0;
    int height = 0;
    window_size(width, height);
    const int own_width = _xwin.window_width;
    const int own_height = _xwin.window_height;
    const bool larger =
        width >= own_width && height >= own_height && (width > own_width || height > own_height);
    if (!larger) {
        if (!stage.cover) {
            return false;
        }
        drop_stage();
        XSync(display, False);
        return true;
    }
    if (stage.cover && width == stage.width && height == stage.height) {
        return false;
    }
    // Where no cover can be made, the library's window shows its picture in the corner.
    if (!build_stage(width, height)) {
        say_once("a larger window needs a display of 16 or 24 bits a pixel");
    }
    return true;
}

// The window manager may leave full screen by itself (another window asks for the monitor, the
// player's own key for it) or enter it, and may give the window another size: the cover follows
// what the window is now, whatever the events on the way said.
bool follow_window_manager()
{
    bool look = false;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        // A window manager that enters full screen by itself says so in the state property.
        look = look || event.type == ConfigureNotify ||
               (event.type == PropertyNotify && event.xproperty.atom == net_wm_state);
    }
    events_waiting = false;
    if (!look) {
        return false;
    }
    bool changed = false;
    if (window_manager_takes_full_screen()) {
        // What the player sees is what the next start shows: full screen ended or begun by the
        // window manager's own key or menu is remembered as the player's choice.
        const bool shown = window_manager_shows_full_screen();
        if (full && !shown && by_window_manager) {
            give_back();
            remember_full_screen(false);
            changed = true;
        }
        if (!full && shown) {
            by_window_manager = true;
            full = true;
            remember_full_screen(true);
        }
    }
    if (!full) {
        return fit_cover_to_window() || changed;
    }
    int width = 0;
    int height = 0;
    window_size(width, height);
    if (width == stage.width && height == stage.height) {
        return false;
    }
    if (!build_stage(width, height)) {
        full = false;
    }
    return true;
}

} // namespace

void request_screen_switch()
{
    switch_asked = true;
    wake_waits();
}

void request_full_screen_at_start()
{
    start_asked = true;
}

bool screen_switch_pending()
{
    return switch_asked || start_asked || events_waiting;
}

bool follow_full_screen()
{
    // Connected from the first picture on: a window maximised before any switch is followed too.
    bool changed = connect() && follow_window_manager();
    if (start_asked.exchange(false) && !full) {
        changed = enter() || changed;
    }
    if (switch_asked.exchange(false)) {
        if (full) {
            leave();
            remember_full_screen(false);
            changed = true;
        } else if (enter()) {
            remember_full_screen(true);
            changed = true;
        }
    }
    return changed;
}

bool show_on_full_screen(BITMAP* picture, int left, int top, int w, int h)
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
