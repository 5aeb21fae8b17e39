// platform/session_end.cpp: ending the game when the display goes away or the session sends a
// signal.
#include "platform/session_end.h"

#include "platform/waits.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace
{

std::atomic<int> received_signal{0};

sigset_t end_signals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

std::atomic<void (*)()> save_before_lost_display{nullptr};

void hold_end_signals()
{
    const sigset_t set = end_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void watch_end_signals()
{
    std::thread([] {
        const sigset_t set = end_signals();
        int sig = 0;
        if (sigwait(&set, &sig) == 0) {
            received_signal = sig;
            request_close();
        }
    }).detach();
}

int end_signal()
{
    return received_signal;
}

void end_by_signal(int sig)
{
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig); // only if the signal could not end the process
}

void end_for_lost_display()
{
    static std::atomic<bool> ending{false};
    if (ending.exchange(true)) {
        // Another thread is storing and ending; this one only waits for the end.
        for (;;) {
            pause();
        }
    }
    if (void (*const save)() = save_before_lost_display) {
        save();
    }
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "brondel: the display %s was lost\n", name ? name : "");
    std::fflush(stderr);
    // Not exit(): the library's shut-down would talk to the dead display, from the wrong thread.
    _exit(1);
}
