// platform/game_display.cpp: the game's own connection to the display, and the thread that
// watches it for news.
#include "platform/game_display.h"

#include "platform/wake.h"

#include <allegro.h>
#include <xalleg.h>

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace
{

// Set by the connection's watcher when the window manager has told something, until the game's
// thread has read it.
std::atomic<bool> events_waiting{false};

// The game's own connection to the display: the library's serves its event thread, under its lock.
Display* display = nullptr;
Window window = 0; // the library's top-level window
Cursor cursor = 0;

// The library's errors go to the handler it had.
int (*library_error_handler)(Display*, XErrorEvent*) = nullptr;
bool x_error = false;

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

} // namespace

bool connect_game_display()
{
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
    // Told of the window's size and of the window manager's view of its state, to follow them.
    XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask);
    static const char nothing[1] = {0};
    const Pixmap dot = XCreateBitmapFromData(display, window, nothing, 1, 1);
    XColor black{};
    cursor = XCreatePixmapCursor(display, dot, dot, &black, &black, 0, 0);
    XFreePixmap(display, dot);
    XFlush(display);
    std::thread(watch_connection, ConnectionNumber(display)).detach();
    return true;
}

Display* game_display()
{
    return display;
}

Window game_window()
{
    return window;
}

Cursor blank_cursor()
{
    return cursor;
}

void clear_x_error()
{
    x_error = false;
}

bool x_error_seen()
{
    return x_error;
}

bool news_waiting()
{
    return events_waiting;
}

void news_read()
{
    events_waiting = false;
}
