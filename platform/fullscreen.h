// platform/fullscreen.h: the game on a whole monitor, at the largest whole scale, and back to its
// window.
#pragma once

// Asks for a switch between the window and full screen, as F11 and Alt+Enter do; it is made, and
// the choice kept for the next start, at the game's next wait. Safe on any thread.
void request_screen_switch();

// Asks for full screen when the game starts (--fullscreen, or the choice kept from the last run);
// made at the first wait, and not kept as a choice.
void request_full_screen_at_start();

// True while a switch is asked for and not yet made, or the window manager has told of a change
// that the game has not yet followed: a wait ends early to make it.
bool screen_switch_pending();

// On the game's thread, before a picture is shown: makes a switch that was asked for, and follows
// the window manager leaving or entering full screen, or changing the window's size, by itself.
// True when the picture now shows in another place, and must be shown whole.
bool follow_full_screen();
