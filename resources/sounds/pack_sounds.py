#!/usr/bin/python3
"""Pack the tunes and effects into sounds.dat, in the order the game reads them by index.

Usage: pack_sounds.py DAT sounds.dat TABLE WORKDIR

TABLE is base/resources.cpp: its sound table gives the order and each object's file in WORKDIR,
a .mid for a tune and a .wav for an effect (see object_list.py). dat sorts objects by name unless
told -n0, and exits 0 even when it stores nothing useful, so the finished file is listed back and
every object's kind is compared with what was asked for. -s1 drops the dates and source paths
that would make each build differ.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import object_list  # noqa: E402  (in resources/, shared with the picture build)


def listed_kinds(dat, path):
    listing = subprocess.run([dat, "-l", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return re.findall(r"^- (\w+) +- ", listing.stdout, re.MULTILINE), listing.stdout


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    dat, target, table, work = sys.argv[1:]
    wanted = [(kind, os.path.join(work, stem + (".mid" if kind == "MIDI" else ".wav")))
              for kind, stem in object_list.sounds(table)]
    for kind, path in wanted:
        if not os.path.isfile(path):
            sys.exit("pack_sounds.py: no %s for a %s object" % (path, kind))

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
