// shell/window_identity.cpp: the window's class and icon under X.
#include "shell/window_identity.h"

#include <allegro.h>

#ifdef ALLEGRO_WITH_XWINDOWS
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
