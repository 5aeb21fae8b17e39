// play/hint_text.h: the words of the play screen's hint, from the keys in force, fitted to the
// band below the well.
#pragma once

#include "play/key_bindings.h"

#include <functional>
#include <string>

// How the hint names a key, in UTF-8: an arrow for an arrow key, the capital of a letter, the sign
// of a punctuation key, a short word for the others ("Esc", "Space", "KP 2"); "" for a key without
// a name.
std::string hint_key_label(int scancode);

// A text's width in pixels, as the lettering it is drawn in measures it.
using TextWidth = std::function<int(const std::string&)>;

// The hint for these bindings, each action's first key before its word ("← → move   ↑ turn
// ↓ drop   P pause   Esc end" for the game's own keys), at most `room` pixels wide where it can
// be: where it would be wider, the gaps between the actions narrow from three spaces to two, then
// the widest key names lose letters, one at a time, their cut marked with a full stop ("Backsp.",
// down to four characters), and only then do the gaps narrow to one. An action without a key is
// left out.
std::string hint_text(const KeyBindings& bindings, const TextWidth& width, int room);
