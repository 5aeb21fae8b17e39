// highscore/table_place.cpp: the table in force, and the store run as a program of its own.
#include "highscore/table_place.h"

#include "store/state_lock.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The store writes one line; anything longer is cut here.
constexpr std::size_t kLongestAnswer = 1024;
// How often a wait for the store asks whether the game is to end: the game then ends within a
// second, this and the store's own kLockGraceMs.
constexpr int kStoreEndCheckMs = 100;
constexpr const char* kStorePrefix = "brondel-store: ";

TablePlace place_in_force;
void (*store_wait_shown)(bool waiting) = nullptr;
std::string file_in_force = kHighscoreFile;

} // namespace

TablePlace find_table_place(const std::string& store, const std::string& folder)
{
    TablePlace place;
    place.folder = folder;
    place.store = store;
    struct stat st;
    if (stat(store.c_str(), &st) != 0) {
        place.not_shared = store + " is missing";
    } else if (!S_ISREG(st.st_mode) || (st.st_mode & S_ISGID) == 0 || (st.st_mode & S_IXOTH) == 0) {
        place.not_shared = store + " is not installed setgid";
    } else {
        place.shared = true;
    }
    return place;
}

void set_store_wait_shown(void (*shown)(bool waiting))
{
    store_wait_shown = shown;
}

void use_table_place(const TablePlace& place)
{
    place_in_force = place;
    file_in_force = place.shared ? place.folder + "/" + kHighscoreFile : kHighscoreFile;
}

const TablePlace& table_place()
{
    return place_in_force;
}

const char* table_file()
{
    return file_in_force.c_str();
}

std::string in_table_folder(const std::string& relative)
{
    return place_in_force.shared ? place_in_force.folder + "/" + relative : relative;
}

StoreOutcome hand_to_store(const std::string& store, const std::string& replay)
{
    const auto failed = [](const std::string& why) {
        return StoreOutcome{StoreStatus::failed, why, 0};
    };
    // A socket for the input, so that a store that ends before reading it all refuses the rest
    // with an error instead of ending the game with SIGPIPE.
    int input[2];
    int output[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0) {
        return failed("cannot run " + store + ": " + error_text(errno));
    }
    if (pipe2(output, O_CLOEXEC) != 0) {
        const int why = errno;
        close(input[0]);
        close(input[1]);
        return failed("cannot run " + store + ": " + error_text(why));
    }
    char* const argv[] = {const_cast<char*>("brondel-store"), nullptr};
    char* const envp[] = {nullptr};
    // Nothing of the game's (its display connection, its files) reaches the store.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // Every signal as a program started from a shell has it, but the ones that ask the store to
    // give up its wait: those are held until it can hear them, so that one sent as it starts
    // cannot end it before it has said what became of the result. The game goes on only once the
    // store runs.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    const sigset_t asking = store_end_signal_set();
    sigset_t every;
    sigfillset(&every);
    posix_spawnattr_setsigmask(&attributes, &asking);
    posix_spawnattr_setsigdefault(&attributes, &every);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int why = posix_spawn(&pid, store.c_str(), &actions, &attributes, argv, envp);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(input[1]);
    close(output[1]);
    if (why != 0) {
        close(input[0]);
        close(output[0]);
        return failed("cannot run " + store + ": " + error_text(why));
    }
    for (std::size_t done = 0; done < replay.size();) {
        const ssize_t n = send(input[0], replay.data() + done, replay.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break; // the store stopped reading; its status says why
        }
        done += static_cast<std::size_t>(n);
    }
    close(input[0]);
    // The store answers within milliseconds unless another store holds the table. A game that is
    // to end (the window closed, a signal, the display lost) asks it to give up its wait, as the
    // game's own waits give up theirs, and still hears what became of the result.
    const auto started = std::chrono::steady_clock::now();
    bool shown = false;
    bool asked_to_end = false;
    std::string answer;
    char buffer[256];
    for (;;) {
        if (!asked_to_end && lock_waits_ending()) {
            asked_to_end = true;
            kill(pid, SIGTERM);
        }
        pollfd answer_due = {output[0], POLLIN, 0};
        if (poll(&answer_due, 1, kStoreEndCheckMs) == 0) {
            if (!shown && store_wait_shown &&
                std::chrono::steady_clock::now() - started >=
                    std::chrono::milliseconds(kStoreShowMs)) {
                shown = true;
                store_wait_shown(true);
            }
            continue;
        }
        const ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        if (answer.size() < kLongestAnswer) {
            answer.append(buffer, static_cast<std::size_t>(n));
        }
    }
    close(output[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (shown) {
        store_wait_shown(false);
    }
    answer = answer.substr(0, answer.find('\n'));
    if (answer.rfind(kStorePrefix, 0) == 0) {
        answer.erase(0, std::string(kStorePrefix).size());
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) {
        return failed(WIFEXITED(status)
                          ? "cannot run " + store
                          : store + " ended by signal " + std::to_string(WTERMSIG(status)));
    }
    StoreOutcome outcome{static_cast<StoreStatus>(WEXITSTATUS(status)), answer, 0};
    if (outcome.status == StoreStatus::stored) {
        const std::size_t row = answer.find("row ");
        outcome.rank = row == std::string::npos ? 0 : std::atoi(answer.c_str() + row + 4);
    }
    return outcome;
}
