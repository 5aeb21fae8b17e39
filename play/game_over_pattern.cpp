// play/game_over_pattern.cpp: the cells of the four game-over patterns, in drawing order.
#include "play/game_over_pattern.h"

#include "play/rules.h"

namespace
{

constexpr int kColumnCount = 10;
constexpr int kBottomRow = 21;

// The colour cycles of the patterns, each started afresh with every animation.
constexpr int kCycle0[] = {1, 2, 3, 4, 0};
constexpr int kCycle1[] = {1, 2, 3, 0};
constexpr int kCycle2[] = {2, 3, 4, 0};
constexpr int kCycle3[] = {1, 2, 3, 4, 0};

// Counts on before each use, so the first block or diagonal takes the cycle's first colour.
class ColourCycle
{
public:
    template <int N> explicit ColourCycle(const int (&colours)[N]) : colours_(colours), size_(N) {}
    int next() { return colours_[step_++ % size_]; }

private:
    const int* colours_;
    int size_;
    int step_ = 0;
};

void add_row(std::vector<LostCell>& cells, int y, ColourCycle& cycle, int rest_ms)
{
    for (int x = 0; x < kColumnCount; ++x) {
        cells.push_back({x, y, cycle.next(), rest_ms});
    }
}

} // namespace

std::vector<LostCell> lost_pattern(int pattern)
{
    std::vector<LostCell> cells;
    switch (pattern) {
    case 0: {
        // Bottom row first, 10 ms a cell: vertical stripes, as the cycle fits a row twice.
        ColourCycle cycle(kCycle0);
        for (int y = kBottomRow; y >= kFirstVisibleRow; --y) {
            add_row(cells, y, cycle, 10);
        }
        break;
    }
    case 1: {
        // Top row first, 10 ms a cell.
        ColourCycle cycle(kCycle1);
        for (int y = kFirstVisibleRow; y <= kBottomRow; ++y) {
            add_row(cells, y, cycle, 10);
        }
        break;
    }
    case 2: {
        // Bottom row first, a whole row at once, then 100 ms.
        ColourCycle cycle(kCycle2);
        for (int y = kBottomRow; y >= kFirstVisibleRow; --y) {
            add_row(cells, y, cycle, 0);
            cells.back().rest_ms = 100;
        }
        break;
    }
    default: {
        // Thirty diagonals running down and right from column 0, climbing from the bottom-left
        // corner; cells in the hidden rows are passed over without a pause. The last step starts
        // at row -8 and draws nothing.
        ColourCycle cycle(kCycle3);
        for (int s = 0; s < 30; ++s) {
            const int colour = cycle.next();
            const int y0 = kBottomRow - s;
            const int width = s + 1 < kColumnCount ? s + 1 : kColumnCount;
            for (int x = 0; x < width; ++x) {
                if (y0 + x >= kFirstVisibleRow) {
                    cells.push_back({x, y0 + x, colour, 10});
                }
            }
        }
        break;
    }
    }
    return cells;
}
