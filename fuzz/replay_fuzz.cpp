// fuzz/replay_fuzz.cpp: arbitrary bytes as a replay file, through the reader and the proof, once
// as they are and once sealed with their check value, so that the fuzzer reaches past the check
// into the events and the game they play. Whatever the bytes, nothing may crash, read outside a
// buffer or run on without end; a file the reader takes must be the one the writer would write,
// and two proofs of the same bytes must agree.
#include "play/replay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "replay_fuzz: %s\n", what);
        std::abort();
    }
}

void check(const std::string& bytes)
{
    Replay replay;
    std::string why;
    if (decode_replay(bytes, replay, why)) {
        require(encode_replay(replay) == bytes, "a replay read is not the one written again");
    } else {
        require(!why.empty(), "a refusal without a reason");
    }
    const Proof first = prove_replay(bytes);
    const Proof second = prove_replay(bytes);
    require(first.ok == second.ok && first.difference == second.difference &&
                first.played == second.played,
            "two proofs of the same bytes differ");
    require(first.ok == first.difference.empty(), "a proof's verdict and its words disagree");
    require(first.difference.find('\n') == std::string::npos, "a difference of more than a line");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    check(seal_replay(bytes));
    return 0;
}
