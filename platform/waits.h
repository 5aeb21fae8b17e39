// platform/waits.h: the sleeps every screen shares, and the window's close button that ends them.
#pragma once

// Sleeps until ready() is true, the close button is pressed, or limit_ms have passed. Every wait
// of the game goes through here; wake_waits makes the sleeper test ready() again.
void sleep_until(bool (*ready)(), int limit_ms);

// A pause of ms milliseconds that sleeps, cut short only by the close button.
void pause_ms(int ms);

// Called once the library's key events are followed (install_key_events): from then on the close
// button wakes the game's own sleeps, and pauses need not go through the library's rest. The unit
// tests of the key path turn it off again.
void follow_key_events(bool followed = true);
bool key_events_followed();

// Makes the window's close button end the program; a wait in progress returns at once, and a wait
// for a state file's lock within a second.
void install_close_button();

// Does what the close button does, for a request to end that comes from elsewhere (a signal).
// Safe from any thread.
void request_close();

// True once the close button was pressed; every screen then returns Screen::quit.
bool window_closed();

// For tests and tools: forget a close request.
void reset_window_closed();
