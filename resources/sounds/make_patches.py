#!/usr/bin/python3
"""Build the DIGMID patch set that plays the game's tunes, from Debian's freepats.

Usage: make_patches.py PAT2DAT freepats.cfg work_dir patches.dat tune.mid...

freepats comes indexed for Timidity: programs and drum keys counted from 0 under "bank 0" and
"drumset 0", with a "dir" line and options after each file name. pat2dat reads the older GUS
index instead: melodic programs counted from 1, drum keys as they are, listed between
"129 begin_multipatch" and "end_multipatch", each file named relative to the index. So the index
is rewritten into work_dir, next to links to freepats' two folders, and pat2dat keeps only the
instruments the tunes ask for. It merely warns about an instrument it cannot find (freepats lacks
some): here that fails the build, since that part of a tune would be silent.

Some of freepats' instruments (the basses, the cello, the pads) never fade out once a note is let
go: their envelope's release stops at a level above silence, and the synthesiser then cuts the
note off mid-wave, which is heard as a tick at every note's end. Others fade, but within a few
milliseconds. And some samples start or end far from silence (a kick drum that starts at 4% of
full scale, one that ends at 5%), which ticks at every hit. Every patch the tunes use is copied
into work_dir with a release that falls to silence in about 120 ms, its samples faded in over
their first millisecond and, unless they loop, out over their last two; the index names the
copies.
"""

import os
import re
import shutil
import struct
import subprocess
import sys

# A GUS patch: a 129-byte header, a 63-byte instrument header and a 47-byte layer header whose
# seventh byte counts the samples; then each sample, a 96-byte header and its data.
FIRST_SAMPLE = 129 + 63 + 47
SAMPLE_COUNT_AT = 129 + 63 + 6
SAMPLE_HEADER = 96
LENGTH_AT = 8  # 32-bit little-endian bytes of data after the header
LOOP_START_AT = 12
RATE_AT = 20  # 16-bit samples a second
RATES_AT = 37  # six envelope rates, then six envelope levels
LEVELS_AT = 43
MODE_AT = 55
SIXTEEN_BITS, UNSIGNED, LOOPING, ENVELOPE_MODE = 0x01, 0x02, 0x04, 0x40
FADE_IN_MS, FADE_OUT_MS = 1, 2
HELD_POINT = 2
# Points 0 to 2 lead up to the held level; 3 to 5 are the release. Allegro's synthesiser fades a
# released note out over the time the envelope takes from the held level to the release's: a
# rate's top two bits are a range, each eight times slower than the one before, its low six bits a
# step, and measured, one level at step 1 of the slowest range takes 17.5 ms. So the fade's rate
# depends on the held level: the basses hold at 8 of 255, the flute at 246.
MS_A_LEVEL_AT_SLOWEST = 17.5
# The library's mixer moves a fading voice's volume about every 23 ms: a fade of 40 ms is two steps
# of a half, still heard as ticks on the basses, and one of 120 ms five steps that are not. The
# notes of the tunes are longer, so a voice has faded before its line needs it again.
RELEASE_MS = 120
SILENCE_RATE = 63


def release_ms(levels, rate):
    step, slowness = rate & 63, 8 ** (3 - (rate >> 6))
    return MS_A_LEVEL_AT_SLOWEST * levels / (step * slowness)


def release_rate(held_level):
    """The rate whose fade from held_level to silence comes closest to RELEASE_MS."""
    rates = [r for r in range(256) if r & 63]
    return min(rates, key=lambda r: abs(release_ms(max(1, held_level), r) - RELEASE_MS))


def parse_timidity_cfg(text):
    """Returns (patch folder, {program: file}, {drum key: file}) from a Timidity index."""
    folder = None
    programs = {}
    drums = {}
    section = None
    for line in text.splitlines():
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        if words[0] == "dir":
            folder = words[1]
        elif words[0] in ("bank", "drumset"):
            section = (words[0], int(words[1]))
        elif words[0].isdigit() and len(words) > 1 and section in (("bank", 0), ("drumset", 0)):
            table = programs if section[0] == "bank" else drums
            table[int(words[0])] = words[1]
    if folder is None:
        raise ValueError("no 'dir' line")
    return folder, programs, drums


def fade_sample_ends(data, header, length):
    """Fades the sample's data in place: in at its start and, if it does not loop, out at its end."""
    mode = data[header + MODE_AT]
    width = 2 if mode & SIXTEEN_BITS else 1
    middle = 1 << (8 * width - 1) if mode & UNSIGNED else 0
    code = ("<H" if mode & UNSIGNED else "<h") if width == 2 else ("B" if mode & UNSIGNED else "b")
    (rate,) = struct.unpack_from("<H", data, header + RATE_AT)
    (loop_start,) = struct.unpack_from("<I", data, header + LOOP_START_AT)
    frames = length // width
    start = header + SAMPLE_HEADER

    def scale(first, count, gain):
        for i in range(count):
            at = start + (first + i) * width
            (value,) = struct.unpack_from(code, data, at)
            struct.pack_into(code, data, at, middle + int(round((value - middle) * gain(i, count))))

    fade_in = min(frames, rate * FADE_IN_MS // 1000)
    if mode & LOOPING:
        fade_in = min(fade_in, loop_start // width)
    scale(0, fade_in, lambda i, n: (i + 1) / (n + 1))
    if not mode & LOOPING:
        fade_out = min(frames - fade_in, rate * FADE_OUT_MS // 1000)
        scale(frames - fade_out, fade_out, lambda i, n: (n - i) / (n + 1))


def faded_patch(patch):
    """The patch's bytes with every sample's release a short fade to silence, and its ends faded."""
    data = bytearray(patch)
    at = FIRST_SAMPLE
    for _ in range(data[SAMPLE_COUNT_AT]):
        header = at
        if data[header + MODE_AT] & ENVELOPE_MODE:
            rate = release_rate(data[header + LEVELS_AT + HELD_POINT])
            data[header + RATES_AT + 3:header + RATES_AT + 6] = bytes([rate, SILENCE_RATE, SILENCE_RATE])
            data[header + LEVELS_AT + 3:header + LEVELS_AT + 6] = bytes(3)
        (length,) = struct.unpack_from("<I", data, header + LENGTH_AT)
        fade_sample_ends(data, header, length)
        at = header + SAMPLE_HEADER + length
    if at != len(data):
        raise ValueError("the samples do not fill the patch")
    return bytes(data)


def instruments_used(tune):
    """({program}, {drum key}) that a standard MIDI file plays: programs counted from 0, and 0 on
    a channel that never changes its program."""
    data = open(tune, "rb").read()
    programs, drums, chosen = set(), set(), {}
    at = 14
    while at + 8 <= len(data):
        (length,) = struct.unpack_from(">I", data, at + 4)
        chunk, end = data[at:at + 4], at + 8 + length
        at += 8
        status = 0
        while chunk == b"MTrk" and at < end:
            while data[at] & 0x80:  # the delta time
                at += 1
            at += 1
            if data[at] & 0x80:
                status = data[at]
                at += 1
            kind, channel = status & 0xF0, status & 0x0F
            if status in (0xF0, 0xF7) or status == 0xFF:
                if status == 0xFF:
                    at += 1
                size = 0
                while True:
                    size = size << 7 | data[at] & 0x7F
                    at += 1
                    if not data[at - 1] & 0x80:
                        break
                at += size
                status = 0 if status == 0xFF else status
            elif kind == 0xC0:
                chosen[channel] = data[at]
                at += 1
            elif kind == 0xD0:
                at += 1
            else:
                if kind == 0x90 and data[at + 1]:
                    if channel == 9:
                        drums.add(data[at])
                    else:
                        programs.add(chosen.get(channel, 0))
                at += 2
        at = end
    return programs, drums


def with_faded_copies(folder, work_dir, table, used):
    """The table with the patches the tunes use replaced by faded copies."""
    fixed = {}
    for number, name in table.items():
        if number not in used:
            fixed[number] = name
            continue
        with open(os.path.join(folder, name), "rb") as f:
            faded = faded_patch(f.read())
        copy = os.path.join("faded", name)
        os.makedirs(os.path.dirname(os.path.join(work_dir, copy)), exist_ok=True)
        with open(os.path.join(work_dir, copy), "wb") as f:
            f.write(faded)
        fixed[number] = copy
    return fixed


def gus_cfg(programs, drums):
    lines = ["# Written by make_patches.py from freepats' Timidity index."]
    lines += ["%d %s" % (number + 1, name) for number, name in sorted(programs.items())]
    lines.append("129 begin_multipatch")
    lines += ["%d %s" % (key, name) for key, name in sorted(drums.items())]
    lines.append("end_multipatch")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    pat2dat, timidity_cfg, work_dir, target = sys.argv[1:5]
    tunes = sys.argv[5:]
    with open(timidity_cfg) as f:
        folder, programs, drums = parse_timidity_cfg(f.read())

    os.makedirs(work_dir, exist_ok=True)
    shutil.rmtree(os.path.join(work_dir, "faded"), ignore_errors=True)
    for subfolder in sorted({name.split("/")[0] for name in list(programs.values()) + list(drums.values())}):
        link = os.path.join(work_dir, subfolder)
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(os.path.join(folder, subfolder), link)
    used_programs, used_drums = set(), set()
    for tune in tunes:
        p, d = instruments_used(tune)
        used_programs |= p
        used_drums |= d
    programs = with_faded_copies(folder, work_dir, programs, used_programs)
    drums = with_faded_copies(folder, work_dir, drums, used_drums)
    index = os.path.join(work_dir, "default.cfg")
    with open(index, "w") as f:
        f.write(gus_cfg(programs, drums))

    # pat2dat only writes names ending in .dat; build beside the index, then move into place.
    partial = os.path.join(work_dir, "patches.dat")
    result = subprocess.run(
        [pat2dat, "-o", "-8", "-c", partial, index] + tunes,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
    )
    missing = [line for line in result.stdout.splitlines() if re.match(r"\s*Warning", line)]
    if result.returncode != 0 or missing or not os.path.exists(partial):
        if os.path.exists(partial):
            os.remove(partial)
        sys.exit("pat2dat could not build the patch set:\n" + result.stdout)
    shutil.move(partial, target)


if __name__ == "__main__":
    main()
