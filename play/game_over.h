// play/game_over.h: the fill patterns of the game-over animation, as data the animation plays.
#pragma once

#include "play/play.h"

#include <vector>

// One cell of a pattern: drawn in a colour, then a pause (0 for none) in milliseconds.
struct LostCell {
    int x;
    int y;
    int colour;
    int rest_ms;
};

constexpr int kLostPatterns = 4;

// Top-left corner of each pattern's 238 x 171 picture in game_over, and where it goes on screen.
constexpr Point kGameOverSources[kLostPatterns] = {{0, 0}, {238, 0}, {0, 171}, {238, 171}};
constexpr Point kGameOverPlace = {147, 155};
constexpr int kGameOverWidth = 238;
constexpr int kGameOverHeight = 171;

// The cells of pattern 0..3 in the order they are drawn; only visible rows appear.
std::vector<LostCell> lost_pattern(int pattern);
