// platform/window_place.cpp: the window kept on the monitor its scale was chosen for.
#include "platform/window_place.h"

#include <allegro.h>

#ifdef ALLEGRO_WITH_XWINDOWS
#include <xalleg.h>
#endif

#ifdef ALLEGRO_WITH_XWINDOWS
#include <dlfcn.h>

namespace
{

// The place the window is to be mapped at, while set_gfx_mode maps it.
bool placing = false;
WindowSpot planned{};

// Marks the hints' position as the program's own.
void add_position(XSizeHints* hints)
{
    hints->flags |= USPosition | PPosition;
    hints->x = planned.x;
    hints->y = planned.y;
}

} // namespace

// The library sets the window's size hints, which replace any set before, and maps the window in
// the same call of set_gfx_mode. The program's own definition of Xlib's call is the one the library
// reaches (the executable comes first in the dynamic linker's search), so the position joins the
// library's hints on their way to the server; everything else goes to Xlib as it is.
extern "C" void XSetWMNormalHints(Display* display, Window w, XSizeHints* hints)
{
    using Call = void (*)(Display*, Window, XSizeHints*);
    static const Call xlib = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "XSetWMNormalHints"));
    if (placing && hints && w == _xwin.wm_window) {
        XSizeHints placed = *hints;
        add_position(&placed);
        xlib(display, w, &placed);
        return;
    }
    xlib(display, w, hints);
}
#endif

void place_window_before_map(const Monitor& m, int width, int height)
{
#ifdef ALLEGRO_WITH_XWINDOWS
    if (!_xwin.display || _xwin.wm_window == None) {
        return;
    }
    planned = spot_on_monitor(m, width, height);
    placing = true;
    XLOCK();
    // An unmapped window is moved at once, with no window manager asked: it is mapped here.
    XMoveWindow(_xwin.display, _xwin.wm_window, planned.x, planned.y);
    XUNLOCK();
#else
    (void)m;
    (void)width;
    (void)height;
#endif
}

void end_placement_before_map()
{
#ifdef ALLEGRO_WITH_XWINDOWS
    placing = false;
#endif
}

void place_window(const Monitor& m, int width, int height)
{
#ifdef ALLEGRO_WITH_XWINDOWS
    if (!_xwin.display || _xwin.wm_window == None) {
        return;
    }
    XLOCK();
    Display* display = _xwin.display;
    // The window the window manager frames; the library draws into a child of it.
    const Window window = _xwin.wm_window;
    int x = 0;
    int y = 0;
    Window child = None;
    if (XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child) &&
        !lies_on(m, x, y, width, height)) {
        const WindowSpot spot = spot_on_monitor(m, width, height);
        // The library's own hints (a fixed size) stay; the position is added to them.
        if (XSizeHints* hints = XAllocSizeHints()) {
            long supplied = 0;
            if (!XGetWMNormalHints(display, window, hints, &supplied)) {
                hints->flags = 0;
            }
            planned = spot;
            add_position(hints);
            XSetWMNormalHints(display, window, hints);
            XFree(hints);
        }
        // With the default gravity the window manager puts its frame's top-left corner here.
        XMoveWindow(display, window, spot.x, spot.y);
        XFlush(display);
    }
    XUNLOCK();
#else
    (void)m;
    (void)width;
    (void)height;
#endif
}
