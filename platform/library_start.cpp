// platform/library_start.cpp: the library's background thread and its timer slack.
#include "platform/library_start.h"

#include "platform/keys.h"
#include "platform/session_end.h"
#include "platform/sound_setup.h"
#include "platform/waits.h"
#include "platform/window_identity.h"
#include "platform/window_scale.h"

#include <allegro.h>

#include <sys/prctl.h>

#include <cerrno>
#include <cstdlib>

namespace
{

// The library's background thread (window events, sound mixing) wakes every millisecond to look
// at the clock but acts only every 10 ms. Started with this timer slack, it lets the kernel stretch
// those sleeps towards the 10 ms and wakes about 200 instead of 900 times a second; 8 ms, not 9,
// leaves a millisecond for a late wake-up before a 10 ms step is missed.
constexpr unsigned long kLibraryThreadSlackNs = 8'000'000;

} // namespace

int start_library()
{
    // The slack is inherited by the one thread install_allegro starts; 0 gives the default (50 us)
    // back, so the game's own sleeps and the music's timer thread started later wake on time.
    prctl(PR_SET_TIMERSLACK, kLibraryThreadSlackNs, 0, 0, 0);
    const int installed = install_allegro(SYSTEM_AUTODETECT, &errno, atexit);
    prctl(PR_SET_TIMERSLACK, 0, 0, 0, 0);
    return installed;
}

WindowStart start_window(const char* title, bool whole)
{
    if (whole) {
        prepare_window_identity();
    }
    if (start_library() != 0) {
        return WindowStart::no_display;
    }
    if (whole) {
        watch_display();
        label_window();
    }
    install_keyboard();
    ask_for_plain_key_repeats();
    // Before the window shows: a close pressed the moment it appears must not be lost, and the
    // library drops the close button's message while no callback is set.
    install_close_button();
    set_color_depth(16);
    if (open_game_window() != 0) {
        return WindowStart::no_window;
    }
    set_window_title(title);
    install_key_events();
    if (whole) {
        close_on_end_signals();
    }
    install_game_sound();
    return WindowStart::started;
}
