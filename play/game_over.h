// play/game_over.h: the game-over patterns, and where the picture of each lies and goes.
#pragma once

#include "play/game_over_pattern.h"
#include "play/play.h"

// Top-left corner of each pattern's 238 x 171 picture in game_over, and where it goes on screen.
constexpr Point kGameOverSources[kLostPatterns] = {{0, 0}, {238, 0}, {0, 171}, {238, 171}};
constexpr Point kGameOverPlace = {147, 155};
constexpr int kGameOverWidth = 238;
constexpr int kGameOverHeight = 171;
