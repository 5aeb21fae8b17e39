// platform/fullscreen.cpp: the game on a whole monitor, at the largest whole scale, and back to
// its window.
//
// The library's window is never made again: the window manager (or, with none, the game itself)
// makes it as large as the monitor, and the game covers it with its stage (platform/stage.h).
// Leaving full screen takes the stage away, and the library's window, at its own size and scale,
// is there as it was. A window that the window manager makes larger than its own size by itself
// (maximised, tiled) gets the same stage, cut to its size, for as long as it stays larger. This
// file is the dialogue with the window manager: what it is asked, and what it did by itself.
#include "platform/fullscreen.h"

#include "platform/game_display.h"
#include "platform/monitor_layout.h"
#include "platform/screen_choice.h"
#include "platform/stage.h"
#include "platform/wake.h"
#include "platform/x_screen.h"

#include <allegro.h>
#include <xalleg.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{

// A window manager resizes a window in a few milliseconds; past this one is taken to have refused.
constexpr auto kWindowManagerPatience = std::chrono::milliseconds(1500);

std::atomic<bool> switch_asked{false};
std::atomic<bool> start_asked{false};
// The game's own connection and the library's window, from the first picture on.
Display* display = nullptr;
Window window = 0;
Atom net_wm_state = 0;
Atom net_wm_state_fullscreen = 0;

bool full = false;
// Whether the window manager was asked for full screen, or the game resized the window itself.
bool by_window_manager = false;
// The window's place and size hints before full screen, given back after it.
int saved_x = 0;
int saved_y = 0;
XSizeHints saved_hints{};
long saved_hints_supplied = 0;
bool hints_saved = false;

bool said_failure = false;

void say_once(const char* what)
{
    if (!said_failure) {
        std::fprintf(stderr, "brondel: %s; the game stays in its window\n", what);
    }
    said_failure = true;
}

bool connect()
{
    if (display) {
        return true;
    }
    if (!connect_game_display()) {
        return false;
    }
    display = game_display();
    window = game_window();
    net_wm_state = XInternAtom(display, "_NET_WM_STATE", False);
    net_wm_state_fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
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
    clear_x_error();
    if (XGetWindowProperty(display, w, XInternAtom(display, name, False), 0, 1024, False, type,
                           &actual_type, &format, &count, &after, &data) == Success &&
        !x_error_seen() && data && format == 32) {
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
    wait_for_size(stage_width(), stage_height(), true);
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
        if (!stage_shown()) {
            return false;
        }
        drop_stage();
        XSync(display, False);
        return true;
    }
    if (stage_is(width, height)) {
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
    news_read();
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
    if (width == stage_width() && height == stage_height()) {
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
    return switch_asked || start_asked || news_waiting();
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
