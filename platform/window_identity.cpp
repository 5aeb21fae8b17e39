// platform/window_identity.cpp: the window's class and icon under X.
#include "platform/window_identity.h"

#include <allegro.h>

#ifdef ALLEGRO_WITH_XWINDOWS
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <xalleg.h>

#include "brondel_icon_argb.h"
#include "brondel_icon_xpm.h"

#include <unistd.h>

#include <climits>

// The library's X11 driver hands this XPM data to the window manager when it makes the window;
// no header declares it.
extern "C" void* allegro_icon;
#endif

void prepare_window_identity()
{
#ifdef ALLEGRO_WITH_XWINDOWS
    // The driver only reads the XPM, whatever the pointer's type says.
    allegro_icon = const_cast<char**>(brondel_icon_xpm);
    xwin_set_window_name("brondel", "Brondel");
#endif
}

void label_window()
{
#ifdef ALLEGRO_WITH_XWINDOWS
    // The window manager reads these when the window is first shown, from the window it manages.
    if (!_xwin.display || _xwin.wm_window == None) {
        return;
    }
    XLOCK();
    Display* display = _xwin.display;
    const Window window = _xwin.wm_window;
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        char* names[] = {host};
        XTextProperty text;
        if (XStringListToTextProperty(names, 1, &text)) {
            XSetWMClientMachine(display, window, &text);
            XFree(text.value);
        }
    }
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(brondel_icon_argb),
                    sizeof brondel_icon_argb / sizeof brondel_icon_argb[0]);
    XUNLOCK();
#endif
}

void ask_for_plain_key_repeats()
{
#ifdef ALLEGRO_WITH_XWINDOWS
    // By default the X server sends a held key's repeats as release and press pairs. The library
    // drops such a release only when its press is already queued beside it; on a busy machine the
    // press can come a read later, and a held key then reads as let go and pressed anew, which
    // would make Escape held on the settings screen leave the menu too. Asked this way, the server
    // sends repeats as presses alone, which the library passes on as repeats.
    if (_xwin.display) {
        XkbSetDetectableAutoRepeat(_xwin.display, True, nullptr);
    }
#endif
}
