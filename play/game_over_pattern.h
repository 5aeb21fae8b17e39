// play/game_over_pattern.h: the fill patterns of the game-over animation, as data the animation
// plays.
#pragma once

#include <vector>

// One cell of a pattern: drawn in a colour, then a pause (0 for none) in milliseconds.
struct LostCell {
    int x;
    int y;
    int colour;
    int rest_ms;
};

constexpr int kLostPatterns = 4;

// The cells of pattern 0..3 in the order they are drawn; only visible rows appear.
std::vector<LostCell> lost_pattern(int pattern);
