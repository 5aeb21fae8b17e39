// platform/session_end.cpp: ending the game when the display goes away or the session sends a
// signal.
#include "platform/session_end.h"

#include "platform/waits.h"
#include "store/state_lock.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace
{

std::atomic<int> received_signal{0};
constexpr int kStoreSettleMs = 400; // a store's own write and sync, after its lock
// Set once the screens hear a close: before, nothing is stored that a signal could cut short
// (the start-up's writes are whole or not at all), and a start that stalls never reaches a wait
// that would hear it.
std::atomic<bool> close_on_signal{false};
std::atomic<bool> display_gone{false};

sigset_t end_signals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGQUIT);
    return set;
}

// Runs in every child the game forks (the library's message box, xmessage): the program it
// starts gets what a program started from a shell gets, so a logout's SIGTERM ends it too. A
// blocked signal stays blocked across exec, and so does an ignored one (SIGXFSZ); handlers
// return to the default by themselves. Only async-signal-safe calls: the child of a threaded
// process may not do more.
void give_child_default_signals()
{
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction action;
        if (sigaction(sig, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) {
            action.sa_handler = SIG_DFL;
            sigaction(sig, &action, nullptr);
        }
    }
}

} // namespace

std::atomic<void (*)()> save_before_lost_display{nullptr};

void hold_end_signals()
{
    const sigset_t set = end_signals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    pthread_atfork(nullptr, nullptr, give_child_default_signals);
    std::thread([] {
        const sigset_t set = end_signals();
        int sig = 0;
        if (sigwait(&set, &sig) != 0) {
            return;
        }
        received_signal = sig;
        if (!close_on_signal) {
            end_by_signal(sig);
        }
        request_close();
    }).detach();
}

void close_on_end_signals()
{
    close_on_signal = true;
}

int end_signal()
{
    return received_signal;
}

void end_by_signal(int sig)
{
    // SIGQUIT's default action also writes a core file into the player's folder; the game ended
    // as asked, with everything stored, and there is nothing to look into.
    if (sig == SIGQUIT) {
        const rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
    }
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig); // only if the signal could not end the process
}

bool display_lost()
{
    return display_gone;
}

void wait_for_lost_display_end()
{
    // The thread that found the display lost ends the process within a second or two: it never
    // waits for this one.
    for (;;) {
        pause();
    }
}

void end_for_lost_display()
{
    if (display_gone.exchange(true)) {
        // Another thread is storing and ending; this one only waits for the end.
        wait_for_lost_display_end();
    }
    // As the close button would: a store waiting for another copy of the game gives up within a
    // second instead of holding the end back.
    request_close();
    // A store another thread has begun gets its turn or gives up within kLockGraceMs of the
    // close; one that never ends is stuck in a drawing, before anything was written.
    wait_for_other_stores(kLockGraceMs + kStoreSettleMs);
    if (void (*const save)() = save_before_lost_display) {
        save();
    }
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "brondel: the display %s was lost\n", name ? name : "");
    std::fflush(stderr);
    // Not exit(): the library's shut-down would talk to the dead display, from the wrong thread.
    _exit(1);
}
