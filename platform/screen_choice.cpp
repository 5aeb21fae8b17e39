// platform/screen_choice.cpp: whether the game starts in full screen, as the player last chose.
#include "platform/screen_choice.h"

#include "platform/config_folder.h"
#include "store/safe_file.h"

#include <cstdio>

namespace
{

// The newline is part of each text and is compared too: "window" without it counts as damaged.
constexpr const char* kFullScreen = "full screen\n";
constexpr const char* kWindow = "window\n";
// Far more than either text: a larger file is not the game's.
constexpr std::size_t kLimit = 64;

// Kept apart so that a failed read at the start does not silence the first failed write later;
// neither is ever reset while the process runs.
bool said_read_failure = false;
bool said_write_failure = false;

} // namespace

std::string screen_choice_path(const char* config_home, const char* home)
{
    return config_file_path(config_home, home, "screen");
}

std::string screen_choice_path()
{
    return config_file_path("screen");
}

std::string screen_choice_text(bool full_screen)
{
    return full_screen ? kFullScreen : kWindow;
}

bool read_screen_choice_text(const std::string& text, bool& damaged)
{
    damaged = text != kFullScreen && text != kWindow;
    return text == kFullScreen;
}

bool remembered_full_screen()
{
    const std::string path = screen_choice_path();
    if (path.empty()) {
        return false;
    }
    std::string text;
    int error = 0;
    const ReadState state = read_state_file(path, kLimit, text, &error);
    // A missing file is no failure, so this returns before damaged, which starts out true, could
    // be reported.
    if (state == ReadState::missing) {
        return false;
    }
    bool damaged = true;
    // The text is parsed only after a successful read; in any other state the && stops early,
    // damaged stays true and the result is false.
    const bool full_screen = state == ReadState::read && read_screen_choice_text(text, damaged);
    if (state == ReadState::unreadable && !said_read_failure) {
        std::fprintf(stderr, "brondel: cannot read %s (%s); the game opens in its window\n",
                     home_as_tilde(path).c_str(), error_words(error).c_str());
    } else if (damaged && !said_read_failure) {
        std::fprintf(stderr,
                     "brondel: %s holds neither \"full screen\" nor \"window\"; the game opens in "
                     "its window\n",
                     home_as_tilde(path).c_str());
    }
    // This covers the unreadable file as well, since damaged is still true then; a later good read
    // does not clear the flag.
    said_read_failure = said_read_failure || damaged;
    return full_screen;
}

void remember_full_screen(bool full_screen)
{
    const std::string path = screen_choice_path();
    int error = 0;
    if (!write_config_file(path, screen_choice_text(full_screen), error)) {
        if (!said_write_failure) {
            // With an empty path there is no file to name and error is not consulted: both words
            // come from the path being empty.
            std::fprintf(stderr, "brondel: cannot keep the choice of full screen in %s (%s)\n",
                         path.empty() ? "the configuration folder" : home_as_tilde(path).c_str(),
                         path.empty() ? "no home folder is known" : error_words(error).c_str());
        }
        said_write_failure = true;
    }
}
