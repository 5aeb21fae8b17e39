"""Measures of captured sound that the ear cares about, shared by the tests and tools/measure-sound.

The capture is the library's ALSA output: 44100 Hz, unsigned 16-bit, stereo. Only the Python
standard library is used.

ticks(samples): the clicks in the sound. A note that is cut off mid-wave, rather than faded out,
makes the wave jump in one sample; the jump is heard as a tick, a burst of sound above 10 kHz that
nothing around it has. The third difference of the wave passes that band and keeps the music below
it down (a 1 kHz tone loses 57 dB against one at 10 kHz). Its energy is taken a millisecond at a
time, and a millisecond is a tick when it stands 15 dB over the louder of its two sides, each side
the 20 ms before or after it, at the level that a fifth of that side's milliseconds reach. The
instruments' own bright sounds do not stand alone so: a cymbal's or a snare's noise goes on after
its start, and a bowed string's corner comes back every period.
"""

import array
import math

RATE = 44100
FRAME = RATE // 1000  # 1 ms
SIDE = 20  # frames on each side
TICK_OVER_SIDES = 10 ** (15 / 10)  # in energy
# Third-difference energy of a millisecond below which nothing is heard over the music: an
# amplitude of 100 (-50 dBFS) in that band.
TICK_FLOOR = FRAME * 100 ** 2


def left(data):
    """The left channel of captured bytes, as signed values."""
    samples = array.array("H", data[:len(data) // 4 * 4])
    return [s - 32768 for s in samples[0::2]]


def _side_level(energies):
    return sorted(energies)[len(energies) * 4 // 5]


def ticks(samples):
    """The number of ticks in a list of signed samples of one channel."""
    x = samples
    high = [x[n] - 3 * x[n - 1] + 3 * x[n - 2] - x[n - 3] for n in range(3, len(x))]
    energy = [sum(v * v for v in high[f * FRAME:(f + 1) * FRAME]) for f in range(len(high) // FRAME)]
    count = 0
    for f in range(SIDE + 1, len(energy) - SIDE - 1):
        e = energy[f]
        if e < TICK_FLOOR:
            continue
        sides = max(_side_level(energy[f - SIDE - 1:f - 1]), _side_level(energy[f + 2:f + SIDE + 2]))
        # A jump that falls across two milliseconds is one tick.
        if e > TICK_OVER_SIDES * sides and energy[f - 1] <= e and not energy[f + 1] > e:
            count += 1
    return count


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / len(samples)) if samples else 0.0
