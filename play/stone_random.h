// play/stone_random.h: the stones' random numbers, the C library's rand() of Debian's glibc
// computed by the game itself, so that a seed gives the same stones on every release and in every
// process, whatever else in it draws numbers.
#pragma once

#include <array>
#include <cstdint>

class StoneRandom
{
public:
    // As srand(1), the C library's state before any srand.
    StoneRandom() { seed(1); }

    // As srand(value); 0 counts as 1, as it does there.
    void seed(unsigned value);

    // As rand(): 0 to 2^31 - 1.
    int next();

private:
    // The additive generator's 34 words of state and its two taps, 31 and 3 words back.
    std::array<uint32_t, 34> r_{};
    int i_ = 0;
};
