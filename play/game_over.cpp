// play/game_over.cpp: the game-over animation: the well filled by one of four patterns, then a
// game-over picture over it.
#include "play/game_over.h"

#include "base/resources.h"
#include "platform/waits.h"

#include <allegro.h>

#include <cstdlib>
#include <ctime>

void Play::animate_lost()
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const int pattern = std::rand() % kLostPatterns;
    // Draws over whatever stood in the well; the playfield's arrays stay as they are.
    for (const LostCell& c : lost_pattern(pattern)) {
        fill_field(c.x, c.y, c.colour);
        if (c.rest_ms > 0) {
            pause_ms(c.rest_ms);
        }
    }
    const Point& source = kGameOverSources[pattern];
    blit(game_over, screen, source.x, source.y, kGameOverPlace.x, kGameOverPlace.y, kGameOverWidth,
         kGameOverHeight);
}
