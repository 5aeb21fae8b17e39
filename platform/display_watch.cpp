// platform/display_watch.cpp: noticing that the X display is gone.
#include "platform/session_end.h"

#include <X11/Xlib.h>

namespace
{

// Xlib calls this on whichever thread found the connection broken: the library's window thread,
// or the game's own in a drawing call. It must not return, or Xlib exits by itself.
int on_connection_broken(Display*)
{
    end_for_lost_display();
}

} // namespace

void watch_display()
{
    XSetIOErrorHandler(on_connection_broken);
}
