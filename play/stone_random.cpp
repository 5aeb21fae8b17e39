// play/stone_random.cpp: glibc's TYPE_3 generator, the one rand() uses.
#include "play/stone_random.h"

void StoneRandom::seed(unsigned value)
{
    std::array<int32_t, 344> r{};
    r[0] = static_cast<int32_t>(value == 0 ? 1 : value);
    // The seeding's multiplicative steps, 16807 x mod 2^31 - 1, as Schrage's method computes them
    // in 32 bits: the C library's own arithmetic, negative intermediates and all.
    for (int k = 1; k < 31; ++k) {
        const int32_t hi = r[k - 1] / 127773;
        const int32_t lo = r[k - 1] % 127773;
        int32_t word = 16807 * lo - 2836 * hi;
        if (word < 0) {
            word += 2147483647;
        }
        r[k] = word;
    }
    for (int k = 31; k < 34; ++k) {
        r[k] = r[k - 31];
    }
    // The first 310 outputs are thrown away.
    std::array<uint32_t, 344> u{};
    for (int k = 0; k < 34; ++k) {
        u[k] = static_cast<uint32_t>(r[k]);
    }
    for (int k = 34; k < 344; ++k) {
        u[k] = u[k - 31] + u[k - 3];
    }
    for (int k = 0; k < 34; ++k) {
        r_[k] = u[310 + k];
    }
    i_ = 0;
}

int StoneRandom::next()
{
    // r_ is a ring of the last 34 words: r_[i_] is 34 back, the slot the new word takes.
    const uint32_t word = r_[(i_ + 34 - 31) % 34] + r_[(i_ + 34 - 3) % 34];
    r_[i_] = word;
    i_ = (i_ + 1) % 34;
    return static_cast<int>(word >> 1);
}
