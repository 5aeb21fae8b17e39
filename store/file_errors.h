// store/file_errors.h: the failures of a state file's read or store that errno has no word for,
// and every failure as the player is told it.
#pragma once

#include <string>

// A FIFO, device or socket where a state file should be.
constexpr int kNotRegularFile = -1;
// A link that is not followed (see WalkedPath).
constexpr int kUntrustedLink = -2;
// Another copy of the game held the state file's lock for longer than a store waits.
constexpr int kLockHeld = -3;
// A file with more than one name, which is never rewritten in place.
constexpr int kManyNames = -4;
// move_aside found every one of its kAsideNames names taken.
constexpr int kNoNameLeft = -5;

constexpr int kAsideNames = 1000; // the names move_aside tries: suffix, then .2 to .1000

// A short sentence for a failure's error value, as the player is told it.
std::string error_text(int error);

// The same without its full stop, for a reason told in brackets inside a sentence.
std::string error_words(int error);

// A path as the player is shown it: the home folder, and anything under it, written with "~".
std::string home_as_tilde(const std::string& path);
