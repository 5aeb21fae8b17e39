// highscore/name_entry.h: the name entry after a game that enters the table.
#pragma once

#include "base/screen.h"
#include "platform/keys.h"

// Letters typed so far, 0 to 6; kept for the whole run and set back to 0 by each store.
extern int letterpuffer;

// The typed letters in lower case, then zero bytes; the first 100 bytes are the new entry's name
// field. Only the first 6 are ever written, and they are cleared after each store.
extern char highscore_name[256];

// Where the name entry gets each key's character code: wait_key, or a script in the tests
// (without a keyboard driver ureadkey has no keys to give).
extern int (*name_entry_key)();

// Draws the name-entry screen and runs it.
Next init_new_highscore();

// Takes letters until Enter or Escape, stores the result of the game in play, and returns to the
// main menu with its first item highlighted. A result that another copy of the game keeps from
// being stored in time is kept, and the player chooses to try again or give it up. When the
// window is closed the result is stored as Enter would, and what could not be stored is named on
// standard error before the program ends.
Next new_highscore();

// One key step: a letter (capitals are taken as lower case) while fewer than 6 are typed, or
// backspace, changes the name and its picture; true for Enter (13) or Escape (27), which end the
// entry. Anything else does nothing.
bool name_entry_step(int c);

// Merges the typed name (or "name" when none was typed) with play's score and lines into
// highscore.dat and makes the next entry start empty. A failure is kept for the entry, which
// tells the player once the store is done. For a test alone: the entry's stores go through
// store_entry_in_progress.
void store_new_highscore();

// Stores what was typed as Enter would. Any thread may call it; the result is stored once,
// whoever comes first, and nothing happens outside the entry. A store already going on in another
// thread is waited for (1.5 s at most), then taken over only when the display is lost, which is
// what keeps a store from ending. No lock is held while it stores or draws. A store that another
// copy of the game kept waiting leaves the entry open, with its name, for another try.
void store_entry_in_progress();

// For a display that goes away while the entry is open: store_entry_in_progress, and what could
// not be stored is named on standard error.
void store_entry_before_end();
