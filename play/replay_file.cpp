// play/replay_file.cpp: the replays' files.
#include "play/replay_file.h"

#include "store/safe_file.h"

#include <cerrno>
#include <sys/stat.h>

// Moves replays between memory and disk: writing encodes the replay and hands it to the safe
// writer, while reading returns the raw bytes, still undecoded, or a reason in words.
bool write_replay(const std::string& path, const Replay& replay, int* error)
{
    const std::size_t slash = path.rfind('/');
    // For replays/last.replay this makes replays, one level only; EEXIST lets later writes go on.
    if (slash != std::string::npos && mkdir(path.substr(0, slash).c_str(), 0755) != 0 &&
        errno != EEXIST) {
        if (error) {
            *error = errno;
        }
        return false;
    }
    return write_file_safely(path, encode_replay(replay), error);
}

bool read_replay_file(const std::string& path, std::string& bytes, std::string& why)
{
    int error = 0;
    switch (read_state_file(path, kMaxReplayBytes, bytes, &error)) {
    case ReadState::read:
        return true;
    case ReadState::too_long:
        why = "longer than any replay (" + std::to_string(kMaxReplayBytes) + " bytes)";
        return false;
    case ReadState::missing:
        why = error_text(ENOENT);
        return false;
    case ReadState::unreadable:
        // Only this case relies on the error number the read filled in.
        break;
    }
    why = error_text(error);
    return false;
}
