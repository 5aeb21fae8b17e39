// tools/brondel_scale_bench.cpp: what drawing and showing a picture costs in a real window, at the
// scale BRONDEL_SCALE asks for (tools/bench-scale runs it at 1, 2 and 3). The drawing stays in
// memory and showing sends what changed to the window, enlarged above scale 1. Medians of 300
// rounds, in the game thread's CPU time and in real time.
#include "base/resources.h"
#include "platform/fullscreen.h"
#include "platform/window_scale.h"
#include "tools/game_start.h"

#include <allegro.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>
#include <vector>

namespace
{

constexpr int kRounds = 300;

// Microseconds on a clock: the thread's own CPU time, which other processes on a busy machine do
// not inflate, or the real time.
double now_us(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double p95(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(0.95 * (v.size() - 1))];
}

// Times `draw` and then show_picture() kRounds times; round r draws its own change.
template <typename Draw> void measure(const char* what, Draw draw)
{
    std::vector<double> draw_cpu;
    std::vector<double> show_cpu;
    std::vector<double> show_real;
    for (int r = 0; r < kRounds; ++r) {
        const double c0 = now_us(CLOCK_THREAD_CPUTIME_ID);
        draw(r);
        const double c1 = now_us(CLOCK_THREAD_CPUTIME_ID);
        const double r1 = now_us(CLOCK_MONOTONIC);
        show_picture();
        const double c2 = now_us(CLOCK_THREAD_CPUTIME_ID);
        const double r2 = now_us(CLOCK_MONOTONIC);
        draw_cpu.push_back(c1 - c0);
        show_cpu.push_back(c2 - c1);
        show_real.push_back(r2 - r1);
    }
    std::printf("%-15s draw %6.1f us CPU | show %6.1f us CPU median, %6.1f p95; %6.1f us real "
                "median\n",
                what, median(draw_cpu), median(show_cpu), p95(show_cpu), median(show_real));
}

} // namespace

int main()
{
    // Started as the game is, so that the library's threads compete as they do in the game.
    if (!start_as_the_game("brondel_scale_bench", "Brondel")) {
        return 1;
    }
    std::string error;
    if (!load_resources(error)) {
        std::fprintf(stderr, "brondel_scale_bench: %s\n", error.c_str());
        return 1;
    }
    // BRONDEL_BENCH_FULL_SCREEN=1: the same in full screen, and what the switches there and back
    // cost, each with the whole picture shown in its new place.
    const char* full_screen = std::getenv("BRONDEL_BENCH_FULL_SCREEN");
    const bool in_full_screen = full_screen && *full_screen == '1';
    auto time_switch = [](const char* what) {
        draw_sprite(screen, background, 0, 0);
        const double r0 = now_us(CLOCK_MONOTONIC);
        request_screen_switch();
        show_picture();
        std::printf("switch %-9s %8.1f ms real\n", what, (now_us(CLOCK_MONOTONIC) - r0) / 1000);
    };
    if (in_full_screen) {
        time_switch("to full");
    }
    std::printf("scale %d, window %dx%d%s\n", window_scale(), SCREEN_W, SCREEN_H,
                in_full_screen ? ", in full screen" : "");
    measure("whole screen",
            [](int r) { draw_sprite(screen, r % 2 ? background_play : background, 0, 0); });
    measure("two menu items", [](int r) {
        draw_sprite(screen, imenu[r % 2], 0, 139);
        draw_sprite(screen, imenu[2 + (r + 1) % 2], 0, 189);
    });
    measure("one cell", [](int r) { blit(blocks, screen, 20 * (r % 5), 0, 166, 409, 20, 20); });
    measure("nothing", [](int) {});
    if (in_full_screen) {
        time_switch("back");
    }
    return 0;
}
END_OF_MAIN()
