// tools/brondel_replay_bench.cpp: how large a replay grows and how long its proof takes, per
// minute of play. A player of the game's own rules, with no window, plays games up to a length
// (a fair one: it sends each stone where the well stays flattest, a move a key window, turns
// every third window, then drops it), and each game's replay is written and proved several times.
//
//     brondel_replay_bench [games [minutes [proofs [file]]]]    (default 7 games of at most 30
//                                                               minutes, each proved 5 times)
//
// With a file, the longest game's replay is written there, for brondel --verify and --replay.
// Prints a row a game and the medians; the size is the file's, check value and all.
#include "play/play_model.h"
#include "play/play_timing.h"
#include "play/replay.h"
#include "play/rules.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Where a stone would come to rest: its cells after turns and a move from its start, dropped.
bool rest_cells(const PlayModel& m, int turns, int column_step, Point (&cells)[4])
{
    const Point start = m.stone_pos[0];
    Point pivot = {start.x + m.stone_pivots[m.stone][m.rotation].x,
                   start.y + m.stone_pivots[m.stone][m.rotation].y};
    int rotation = m.rotation;
    const auto place = [&](Point at, int r) {
        for (int i = 0; i < 4; ++i) {
            cells[i] = {at.x + m.stone_shapes[m.stone][r][i].x,
                        at.y + m.stone_shapes[m.stone][r][i].y};
        }
        return !blocked(m.fields, cells);
    };
    for (int k = 0; k < turns; ++k) {
        rotation = next_rotation(rotation);
        if (!place(pivot, rotation)) {
            return false;
        }
    }
    const int step = column_step < 0 ? -1 : 1;
    for (int k = 0; k != column_step; k += step) {
        pivot.x += step;
        if (!place(pivot, rotation)) {
            return false;
        }
    }
    if (!place(pivot, rotation)) {
        return false;
    }
    for (;;) {
        ++pivot.y;
        if (!place(pivot, rotation)) {
            --pivot.y;
            return place(pivot, rotation);
        }
    }
}

// The usual measure of a well: rows cleared count for it, height, holes and bumps against it.
double judge(const PlayModel& m, const Point (&cells)[4])
{
    bool full[kColumns][kRows] = {};
    for (int x = 0; x < kColumns; ++x) {
        for (int y = 0; y < kRows; ++y) {
            full[x][y] = m.fields[x][y] == kSettled;
        }
    }
    for (const Point& c : cells) {
        full[c.x][c.y] = true;
    }
    int cleared = 0;
    for (int y = 0; y < kRows; ++y) {
        bool row = true;
        for (int x = 0; x < kColumns; ++x) {
            row = row && full[x][y];
        }
        cleared += row ? 1 : 0;
    }
    int heights[kColumns] = {};
    int holes = 0;
    for (int x = 0; x < kColumns; ++x) {
        int y = 0;
        while (y < kRows && !full[x][y]) {
            ++y;
        }
        heights[x] = kRows - y;
        for (; y < kRows; ++y) {
            holes += full[x][y] ? 0 : 1;
        }
    }
    int total = 0;
    int bumps = 0;
    for (int x = 0; x < kColumns; ++x) {
        total += heights[x];
        bumps += x > 0 ? std::abs(heights[x] - heights[x - 1]) : 0;
    }
    return 0.76 * cleared - 0.51 * (total - 10 * cleared) - 0.36 * holes - 0.18 * bumps;
}

struct Plan {
    int turns = 0;
    int column_step = 0;
};

Plan best_plan(const PlayModel& m)
{
    Plan best;
    double best_value = -1e9;
    for (int turns = 0; turns < 4; ++turns) {
        for (int step = -6; step <= 6; ++step) {
            Point cells[4];
            if (rest_cells(m, turns, step, cells)) {
                const double value = judge(m, cells);
                if (value > best_value) {
                    best_value = value;
                    best = {turns, step};
                }
            }
        }
    }
    return best;
}

// One game of at most `minutes` of play, recorded.
Replay play_game(unsigned seed, int minutes)
{
    PlayModel m;
    PlayTiming loop(m);
    loop.effects_on = false;
    ReplayRecorder recorder;
    m.new_play(seed);
    const int first = 24;
    recorder.start(seed, first, loop.shift_delay);
    const int last = first + minutes * 60 * kTicksPerSecond;
    std::size_t planned_for = 0;
    Plan plan;
    for (int t = first;; ++t) {
        PlayKeys keys;
        if (t % kWindow == 0) {
            if (m.drawn.size() != planned_for) {
                planned_for = m.drawn.size();
                plan = best_plan(m);
            }
            if (plan.turns > 0 && loop.last_turn + 34 < t && loop.last_shift + 15 < t) {
                keys.up = true;
            } else if (plan.turns == 0 && plan.column_step != 0) {
                (plan.column_step < 0 ? keys.left : keys.right) = true;
                (plan.column_step < 0 ? keys.left_since : keys.right_since) = t;
            } else if (plan.turns == 0) {
                keys.down = true;
            }
        }
        const PassEnd end = loop.pass(t, keys);
        if (loop.used_keys & kKeyUp) {
            --plan.turns;
        }
        if (loop.used_keys & (kKeyLeft | kKeyRight)) {
            plan.column_step += plan.column_step < 0 ? 1 : -1;
        }
        recorder.after_pass(t, keys, loop.used_keys, end, m);
        if (end != PassEnd::go_on) {
            break;
        }
        if (t >= last) {
            recorder.end(t, GameEnd::closed, m);
            break;
        }
    }
    return recorder.replay;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const int games = argc > 1 ? std::atoi(argv[1]) : 7;
    const int minutes = argc > 2 ? std::atoi(argv[2]) : 30;
    const int proofs = argc > 3 ? std::atoi(argv[3]) : 5;
    std::printf("%4s %7s %6s %5s %8s %8s %9s %9s %8s\n", "game", "minutes", "lines", "level",
                "score", "bytes", "bytes/min", "proof ms", "ms/min");
    std::vector<double> sizes;
    std::vector<double> times;
    std::string longest;
    int longest_minutes = -1;
    for (int g = 0; g < games; ++g) {
        const Replay replay = play_game(1000u + g, minutes);
        const std::string bytes = encode_replay(replay);
        std::vector<double> runs;
        Proof proof;
        for (int k = 0; k < proofs; ++k) {
            const auto from = std::chrono::steady_clock::now();
            proof = prove_replay(bytes);
            runs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from)
                    .count());
        }
        if (!proof.ok) {
            std::fprintf(stderr, "brondel_replay_bench: game %d does not prove: %s\n", g,
                         proof.difference.c_str());
            return 1;
        }
        const GameResult& r = proof.played;
        if (r.minutes > longest_minutes) {
            longest_minutes = r.minutes;
            longest = bytes;
        }
        const double played = r.minutes + r.seconds / 60.0;
        const double ms = median(runs);
        sizes.push_back(bytes.size() / played);
        times.push_back(ms / played);
        std::printf("%4d %7.2f %6d %5d %8d %8zu %9.0f %9.2f %8.3f\n", g, played, r.lines, r.level,
                    r.score, bytes.size(), bytes.size() / played, ms, ms / played);
    }
    std::printf("median: %.0f bytes and %.3f ms of proof a minute of play (%.0f kB and %.1f ms "
                "for 30 minutes)\n",
                median(sizes), median(times), median(sizes) * 30 / 1000, median(times) * 30);
    if (argc > 4) {
        std::ofstream(argv[4], std::ios::binary) << longest;
    }
    return 0;
}
