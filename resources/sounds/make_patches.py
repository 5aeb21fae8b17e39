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
"""

import os
import re
import shutil
import subprocess
import sys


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
    for subfolder in sorted({name.split("/")[0] for name in list(programs.values()) + list(drums.values())}):
        link = os.path.join(work_dir, subfolder)
        if os.path.lexists(link):
            os.remove(link)
        os.symlink(os.path.join(folder, subfolder), link)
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
