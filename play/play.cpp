// play/play.cpp: the well and the preview drawn cell by cell as the rules change them, and the
// seed of a new game.
#include "play/play.h"

#include "base/resources.h"
#include "play/rules.h"
#include "play/stone_tables.h"

#include <allegro.h>

#include <ctime>

Play::Play() : Brondel()
{
    for (int c = 0; c < 5; ++c) {
        block_sources[c] = kBlockSources[c];
    }
}

void Play::fill_field(int x, int y, int colour)
{
    // Blocks in rows 0 and 1 count in the rules but lie above the visible well, so drawing them
    // would paint over the screen there.
    if (y < kFirstVisibleRow) {
        return;
    }
    const Point& source = block_sources[colour];
    blit(blocks, screen, source.x, source.y, cell_x(x), cell_y(y), 20, 20);
}

void Play::empty_field(int x, int y)
{
    // Source and destination are the same place, as background_play is laid out like the screen:
    // copying the cell's square wipes its block.
    blit(background_play, screen, cell_x(x), cell_y(y), cell_x(x), cell_y(y), 20, 20);
}

void Play::fill_next_field(int x, int y, int colour)
{
    const Point& origin = kPreviewPlaces[next_stone].origin;
    const Point& source = block_sources[colour];
    blit(blocks, screen, source.x, source.y, origin.x + 20 * x, origin.y + 20 * y, 20, 20);
}

void Play::empty_next_field()
{
    // All 16 cells are wiped, because next_stone already names the new stone here and no longer
    // tells where the old one lay.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const int x = kPreviewCorner.x + 20 * j;
            const int y = kPreviewCorner.y + 20 * i;
            blit(background_play, screen, x, y, x, y, 20, 20);
        }
    }
}

void Play::new_play()
{
    new_play(static_cast<unsigned>(std::time(nullptr)));
}
