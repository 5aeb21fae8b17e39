// base/brondel.h: the base of the game's object classes, with the shared glyph table and sound
// switch.
#pragma once

// Column and width, in pixels, of one digit of the proportional strip font_highscore_09.
struct DigitGlyph {
    int x;
    int width;
};

// The glyphs lie side by side without gaps over columns 0..123 of font_highscore_09. The picture
// build draws the strip from this table (resources/object_list.py reads it).
constexpr DigitGlyph kDigitGlyphs[10] = {
    {0, 14},  {14, 8},  {22, 13}, {35, 13}, {48, 13},
    {61, 13}, {74, 13}, {87, 12}, {99, 13}, {112, 12},
};

// Every game object carries these members, but only brondel.sound_on and play.digit_glyphs are
// ever read.
class Brondel
{
public:
    Brondel();

    // Fades whatever is on the screen to black in steps of speed on a 0..255 scale (0 or less
    // counts as 16), one retrace per frame, and leaves the whole screen black.
    void highcolor_fade_out(int speed);

    DigitGlyph digit_glyphs[10];
    int sound_on; // 1 plays sound effects; any other value silences them
};

// The game's one plain object, whose sound_on is the effects switch (defined, with the other game
// objects, in shell/globals.cpp, so their order of construction is fixed).
extern Brondel brondel;
