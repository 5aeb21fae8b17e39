// platform/window_identity.cpp: the window's class and icon under X.
#include "platform/window_identity.h"

#include <allegro.h>

#ifdef ALLEGRO_WITH_XWINDOWS
#include <X11/XKBlib.h>
#include <xalleg.h>

#include "brondel_icon_xpm.h"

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
