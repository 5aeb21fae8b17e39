// tools/brondel_bench.cpp: plays one real game in a real window, as the game itself does, and
// reports what the play loop cost and whether it acted on every window, fall and second. The
// keys come from outside (tools/bench-play holds them with xdotool); Escape ends the game.
#include "base/resources.h"
#include "highscore/highscore_file.h"
#include "platform/keys.h"
#include "platform/waits.h"
#include "play/play_screen.h"
#include "shell/globals.h"
#include "tools/game_start.h"

#include <allegro.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <dirent.h>
#include <sys/resource.h>

namespace
{

double cpu_seconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Run time in seconds from the scheduler's own count (nanoseconds, not sampled at the clock
// tick): of one thread, or summed over all threads of the process.
double run_seconds(const std::string& schedstat)
{
    std::ifstream in(schedstat);
    unsigned long long ns = 0;
    in >> ns;
    return ns / 1e9;
}

double process_run_seconds()
{
    double total = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) {
        return 0;
    }
    while (dirent* task = readdir(tasks)) {
        if (task->d_name[0] != '.') {
            total += run_seconds(std::string("/proc/self/task/") + task->d_name + "/schedstat");
        }
    }
    closedir(tasks);
    return total;
}

// The peak resident memory of the process, in KiB (VmHWM of /proc/self/status).
long peak_rss_kib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

// How many multiples of n lie in first..last.
int multiples(int n, int first, int last)
{
    return last / n - (first - 1) / n;
}

} // namespace

int main()
{
    if (!start_as_the_game("brondel_bench", "Brondel")) {
        return 1;
    }
    std::string error;
    if (!load_resources(error)) {
        std::fprintf(stderr, "brondel_bench: %s\n", error.c_str());
        return 1;
    }
    install_timer();
    ensure_highscore_file();
    brondel.sound_on = 1;

    const auto wall_start = std::chrono::steady_clock::now();
    const double process_start = cpu_seconds(RUSAGE_SELF);
    const double thread_start = cpu_seconds(RUSAGE_THREAD);
    const double process_run_start = process_run_seconds();
    const double thread_run_start = run_seconds("/proc/thread-self/schedstat");
    init_play();
    const double thread_run = run_seconds("/proc/thread-self/schedstat") - thread_run_start;
    const double process_run = process_run_seconds() - process_run_start;
    const double thread_cpu = cpu_seconds(RUSAGE_THREAD) - thread_start;
    const double process_cpu = cpu_seconds(RUSAGE_SELF) - process_start;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();

    const PlayReport& r = last_play_report;
    const int windows_due = multiples(16, r.first_tick, r.last_tick);
    // Play ends inside the last pass's window (Escape, or the key after a lost game), before that
    // pass's automatic fall. The level stays 1 unless rows were cleared; then the count is rough.
    const int falls_due = multiples(play.fall_interval, r.first_tick, r.last_tick - 1);
    // A stretch the machine did not run the game for more than a quarter of a second pauses it:
    // missed ticks say the figures below are not those of a steady run.
    std::printf("real time of play        %.1f s (ticks %d..%d, %d paused, %d missed)\n", wall,
                r.first_tick, r.last_tick, r.paused_ticks, r.missed_ticks);
    std::printf("CPU, whole process       %.2f %% of one core (%.2f %% by getrusage)\n",
                100.0 * process_run / wall, 100.0 * process_cpu / wall);
    std::printf("CPU, the game's thread   %.2f %% of one core (%.2f %% by getrusage)\n",
                100.0 * thread_run / wall, 100.0 * thread_cpu / wall);
    std::printf("wakes of the loop        %d, %.1f a second\n", r.wakes, r.wakes / wall);
    std::printf("windows                  %d due, %d acted on, %d missed\n", windows_due,
                r.counts.windows, windows_due - r.counts.windows);
    std::printf("automatic falls          %d due, %d done, %d held back by a soft drop%s\n",
                falls_due - r.counts.falls_held, r.counts.falls_done, r.counts.falls_held,
                play.level == 1 ? "" : " (the level changed: due is approximate)");
    std::printf("clock                    shows %d:%02d, %d steps for %.1f s of ticks\n",
                play.minutes, play.seconds, r.counts.clock_steps,
                (r.last_tick - r.first_tick + 1) / 240.0);
    std::printf("score, lines, level      %d, %d, %d%s\n", play.score, play.lines, play.level,
                play.lost ? " (lost)" : "");
    std::printf("peak resident memory     %.1f MiB\n", peak_rss_kib() / 1024.0);
    return 0;
}
END_OF_MAIN()
