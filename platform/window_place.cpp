// platform/window_place.cpp: the window kept on the monitor its scale was chosen for.
#include "platform/window_place.h"

#include <allegro.h>

#ifdef ALLEGRO_WITH_XWINDOWS
#include <xalleg.h>
#endif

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
            hints->flags |= USPosition | PPosition;
            hints->x = spot.x;
            hints->y = spot.y;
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
