// platform/window_identity.h: how the desktop recognises the game's window.
#pragma once

// Gives the window the class "brondel" / "Brondel", which ties it to the desktop entry (its
// StartupWMClass), and the game's own icon in place of the library's. The X11 driver reads both
// when it makes the window, so this has to come before the library is installed.
void prepare_window_identity();

// Once the library has made the window, before it is shown: the window names the process that
// draws it and its machine (_NET_WM_PID, WM_CLIENT_MACHINE), so that a desktop can offer to end a
// game that stops answering, and it carries the game's icon at several sizes (_NET_WM_ICON), where
// task bars and docks look for it.
void label_window();

// Once the library has opened the display: a held key's repeats come as presses alone, never as a
// release and a press, so a held key never reads as let go.
void ask_for_plain_key_repeats();
