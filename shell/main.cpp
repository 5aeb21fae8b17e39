// shell/main.cpp: the program's entry: the command line and the resources, the library, the window
// and the sound, then the game.
#include "base/resources.h"
#include "platform/fullscreen.h"
#include "platform/library_start.h"
#include "platform/screen_choice.h"
#include "platform/session_end.h"
#include "play/replay_file.h"
#include "shell/game.h"
#include "shell/options.h"
#include "store/safe_file.h"

#include <allegro.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

int fail(const std::string& what)
{
    std::fprintf(stderr, "brondel: %s\n", what.c_str());
    return 1;
}

// The usage or the version, on standard output; a write that fails (a full disk, a closed pipe)
// fails the program, as it does any other command's.
int answer(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        return fail("cannot write to standard output: " + error_text(errno));
    }
    return 0;
}

// --verify: the replay played by the rules alone; no library, no window, no file written.
int verify(const std::string& path)
{
    std::string bytes;
    std::string why;
    if (!read_replay_file(path, bytes, why)) {
        return fail(path + ": " + why);
    }
    const Proof proof = prove_replay(bytes);
    if (!proof.ok) {
        std::fprintf(stderr, "brondel: %s: %s\n", path.c_str(), proof.difference.c_str());
        if (proof.difference.rfind("the result", 0) == 0) {
            answer("played: " + result_text(proof.played) + "\n");
        }
        return 1;
    }
    return answer(result_text(proof.played) + "\n");
}

} // namespace

int main(int argc, char* argv[])
{
    // First of all: a logout or Ctrl+C must end the game at any moment, a start that stalls
    // (a window never mapped) included.
    hold_end_signals();
    // Answered before anything else: no window opens and no file is written for them.
    const Options options = parse_options({argv + 1, argv + argc});
    if (options.refused) {
        std::fputs(refusal_text(options).c_str(), stderr);
        return 2;
    }
    if (options.help) {
        const std::string folder = player_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        return answer(usage_text(folder.empty() ? folder : home_as_tilde(folder)));
    }
    if (options.version) {
        return answer(version_text());
    }
    if (options.verify) {
        return verify(*options.verify);
    }
    // A replay to watch is read first: one that cannot be played opens no window.
    Replay watched;
    if (options.replay) {
        std::string bytes;
        std::string why;
        if (!read_replay_file(*options.replay, bytes, why) || !decode_replay(bytes, watched, why)) {
            return fail(*options.replay + ": " + why);
        }
    }
    // A folder that is not the game's is left as it was: no window, no default settings.
    std::string error;
    if (!check_resources(error)) {
        return fail(error);
    }

    // A file-size limit must refuse a write like a full disk does, not end the game: the store
    // then fails with the old file whole, and the player is told.
    std::signal(SIGXFSZ, SIG_IGN);
    switch (start_window("Brondel", true)) {
    case WindowStart::no_display:
        if (const char* display = std::getenv("DISPLAY"); display && *display) {
            return fail(std::string("cannot open the display ") + display +
                        (*allegro_error ? std::string(": ") + allegro_error : std::string()));
        }
        return fail("no display to open the window on (DISPLAY is not set)");
    case WindowStart::no_window:
        return fail(std::string("cannot open a 400x500 16-bit window: ") + allegro_error);
    case WindowStart::started:
        break;
    }
    if (options.fullscreen || remembered_full_screen()) {
        request_full_screen_at_start();
    }

    if (!init_game(error, options.replay ? &watched : nullptr)) {
        return fail(error);
    }
    if (const int sig = end_signal()) {
        allegro_exit();
        end_by_signal(sig);
    }
    return 0;
}
END_OF_MAIN()
