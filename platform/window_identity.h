// platform/window_identity.h: how the desktop recognises the game's window.
#pragma once

// Gives the window the class "brondel" / "Brondel", which ties it to the desktop entry (its
// StartupWMClass), and the game's own icon in place of the library's. The X11 driver reads both
// when it makes the window, so this has to come before the library is installed.
void prepare_window_identity();

// Once the library has opened the display: a held key's repeats come as presses alone, never as a
// release and a press, so a held key never reads as let go.
void ask_for_plain_key_repeats();
