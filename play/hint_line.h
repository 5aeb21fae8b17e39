// play/hint_line.h: the play screen's hint, written from the keys in force.
#pragma once

#include "play/key_bindings.h"

#include <string>

// Writes the hint for these keys into the blank band below the well (hint_text), centred, in the
// lettering and colour of the other screens' hints, over whatever the band shows (the play
// screen's freshly drawn background). Nothing where the lettering cannot be made.
void draw_hint_line(const KeyBindings& keys);

// Writes these words into the band as draw_hint_line writes the hint (UTF-8; the arrows are in the
// lettering). They are not fitted: a caller's own words are short enough.
void draw_hint_words(const std::string& hint);
