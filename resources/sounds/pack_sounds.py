#!/usr/bin/python3
"""Pack the tunes and effects into sounds.dat, in the order the game reads them by index.

Usage: pack_sounds.py DAT sounds.dat KIND=file...   (KIND is MIDI or SAMP)

dat sorts objects by name unless told -n0, and exits 0 even when it stores nothing useful, so
the finished file is listed back and every object's kind is compared with what was asked for.
-s1 drops the dates and source paths that would make each build differ.
"""

import os
import re
import subprocess
import sys


def listed_kinds(dat, path):
    listing = subprocess.run([dat, "-l", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return re.findall(r"^- (\w+) +- ", listing.stdout, re.MULTILINE), listing.stdout


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    dat, target = sys.argv[1:3]
    wanted = [argument.split("=", 1) for argument in sys.argv[3:]]
    for kind, path in wanted:
        if kind not in ("MIDI", "SAMP") or not os.path.isfile(path):
            sys.exit("pack_sounds.py: bad object %s=%s" % (kind, path))

    if os.path.exists(target):
        os.remove(target)
    result = subprocess.run(
        [dat, "-a", "-n0", "-s1", target] + [path for _, path in wanted],
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
    )
    kinds, listing = listed_kinds(dat, target)
    if result.returncode != 0 or kinds != [kind for kind, _ in wanted]:
        if os.path.exists(target):
            os.remove(target)
        sys.exit("%s came out wrong: wanted %s, got %s\n%s%s" % (
            target, [kind for kind, _ in wanted], kinds, result.stdout, listing))


if __name__ == "__main__":
    main()
