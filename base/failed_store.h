// base/failed_store.h: what follows a store of the player's files that failed, decided once for
// every screen that stores (the name entry, the game's end, the settings).
#pragma once

#include "platform/notice_text.h"

#include <functional>
#include <string>
#include <vector>

// A store that failed: what it was, as the panels name it ("Your result") and as standard error
// does ("your result (kim, 1200 points, 12 lines)"), and the files that were not stored, why.
struct FailedStore {
    std::string what;
    std::string words;
    std::vector<FileProblem> problems;
    bool unreadable = false; // the files are there but could not be read, so were not written over
};

// What the screen does next: store again, or go on without it (given up by the player, told to
// the player, or reported on standard error for a closed window, when the game ends).
enum class AfterFailure { again, given_up, told, reported };

// Decides what follows a store that failed. With the window closed, the store is named on
// standard error (reported). A failure that no other copy of the game caused is told to the
// player, by tell when given (a panel of the screen's own), else by the not-stored panel (told;
// the window may have been closed meanwhile). A store that another copy kept waiting keeps what it
// stores while the player chooses: Enter, or a window closed meanwhile, stores again (again),
// where one more short try is made; Escape gives it up (given_up).
AfterFailure after_failed_store(const FailedStore& failed, const std::function<void()>& tell = {});
