// tools/brondel_scale_bench.cpp: what drawing and showing a picture costs in a real window, at the
// scale BRONDEL_SCALE asks for (tools/bench-scale runs it at 1, 2 and 3). At scale 1 the drawing
// goes straight to the window and showing costs nothing; above 1 the drawing stays in memory and
// showing enlarges and sends what changed.
#include "shell/resources.h"
#include "shell/window_scale.h"

#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

constexpr int kRounds = 300;

using Clock = std::chrono::steady_clock;

double micros(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

void report(const char* what, std::vector<double> draw, std::vector<double> show)
{
    std::sort(draw.begin(), draw.end());
    std::sort(show.begin(), show.end());
    const auto at = [](const std::vector<double>& v, double share) {
        return v[static_cast<size_t>(share * (v.size() - 1))];
    };
    std::printf("%-22s draw %7.1f us median %7.1f p95 | show %7.1f us median %7.1f p95 %7.1f max\n",
                what, at(draw, 0.5), at(draw, 0.95), at(show, 0.5), at(show, 0.95), show.back());
}

// Times `draw` and then show_picture() kRounds times; round r draws its own change.
template <typename Draw> void measure(const char* what, Draw draw)
{
    std::vector<double> draw_us;
    std::vector<double> show_us;
    for (int r = 0; r < kRounds; ++r) {
        const auto t0 = Clock::now();
        draw(r);
        const auto t1 = Clock::now();
        show_picture();
        const auto t2 = Clock::now();
        draw_us.push_back(micros(t0, t1));
        show_us.push_back(micros(t1, t2));
    }
    report(what, draw_us, show_us);
}

} // namespace

int main()
{
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        std::fprintf(stderr, "brondel_scale_bench: no display: %s\n", allegro_error);
        return 1;
    }
    set_color_depth(16);
    if (open_game_window() != 0) {
        std::fprintf(stderr, "brondel_scale_bench: no window: %s\n", allegro_error);
        return 1;
    }
    set_window_title("Brondel");
    std::string error;
    if (!load_resources(error)) {
        std::fprintf(stderr, "brondel_scale_bench: %s\n", error.c_str());
        return 1;
    }
    std::printf("scale %d, window %dx%d\n", window_scale(), SCREEN_W, SCREEN_H);
    measure("whole screen",
            [](int r) { draw_sprite(screen, r % 2 ? background_play : background, 0, 0); });
    measure("two menu items", [](int r) {
        draw_sprite(screen, imenu[r % 2], 0, 139);
        draw_sprite(screen, imenu[2 + (r + 1) % 2], 0, 189);
    });
    measure("one cell", [](int r) { blit(blocks, screen, 20 * (r % 5), 0, 166, 409, 20, 20); });
    measure("nothing", [](int) {});
    return 0;
}
END_OF_MAIN()
