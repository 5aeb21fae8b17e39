#!/usr/bin/python3
"""Synthesise the three sound effects with sox.

Usage: make_samples.py SOX out_dir

Writes stonemove.wav, stonefallen.wav and new_level.wav: 22050 Hz, 16-bit, mono. They play at
full volume over the music, each normalised close to full scale; sox's -R keeps every build
byte-identical.
"""

import os
import subprocess
import sys

RATE = "22050"


def partials(length, *parts):
    """sox arguments that synthesise several waves at once and mix them into one channel.

    Each part is (wave, frequency, weight). synth gives each wave a channel of its own (on one
    channel it would keep only the first), so they are generated side by side and remixed.
    """
    waves = []
    for wave, frequency in ((p[0], p[1]) for p in parts):
        waves += [wave] + ([frequency] if frequency else [])
    weights = ",".join("%dv%s" % (n + 1, p[2]) for n, p in enumerate(parts))
    return ["-r", RATE, "-c", str(len(parts)), "-n"], ["synth", "%.3f" % length] + waves + ["remix", weights]


def write(sox, path, length, parts, effects, volume_db):
    source, synth = partials(length, *parts)
    command = [sox, "-R"] + source + ["-b", "16", "-c", "1", path] + synth + effects
    subprocess.run(command + ["gain", "-n", str(volume_db)], check=True)


def stonemove(sox, path):
    # Turning is the most frequent action, so it gets the shortest sound: a tick of two partials
    # a fifth apart, like a small wooden block, gone within a tenth of a second. It fades out
    # evenly rather than steeply so that it carries over the music despite being so short.
    write(sox, path, 0.1, [("sine", "2200", 0.6), ("sine", "3300", 0.4)],
          ["fade", "t", "0.001", "0.1", "0.099"], -1)


def stonefallen(sox, path):
    # A stone set down: a thud, a sine falling from 150 to 45 Hz with brown noise, gives it weight,
    # and a short clack of two inharmonic partials at 2.4 and 3.7 kHz, gone in 50 ms, lets it be
    # heard over the tunes: their basses hide the thud alone, and little of them reaches 3 kHz.
    body = partials(0.22, ("sine", "150-45", 0.8), ("brownnoise", None, 0.4))
    knock = partials(0.05, ("sine", "2400", 0.6), ("sine", "3700", 0.4))
    inputs = []
    for (source, synth), effects, level in (
            (body, ["fade", "l", "0.004", "0.22", "0.2", "lowpass", "900"], "0.4"),
            (knock, ["fade", "t", "0.001", "0.05", "0.048"], "0.7")):
        tone = [sox, "-R"] + source + ["-c", "1", "-p"] + synth + effects
        inputs += ["-v", level, "|" + " ".join(tone)]
    subprocess.run([sox, "-R", "-m"] + inputs + ["-b", "16", path, "gain", "-n", "-1"], check=True)


def new_level(sox, path):
    # A rising chime: C6 E6 G6 C7, each a bell-like sine with a quieter octave above, 50 ms
    # apart. The game plays it at 1.5x, which turns it into a brighter G-major chime of a
    # quarter second.
    notes = [(1047, 0.30, 0.00), (1319, 0.25, 0.05), (1568, 0.20, 0.10), (2093, 0.15, 0.15)]
    inputs = []
    for frequency, length, start in notes:
        source, synth = partials(length, ("sine", str(frequency), 0.75), ("sine", str(2 * frequency), 0.25))
        tone = [sox, "-R"] + source + ["-c", "1", "-p"] + synth
        tone += ["fade", "l", "0.004", "%.3f" % length, "%.3f" % (length - 0.01), "pad", "%.3f" % start]
        inputs += ["-v", "0.25", "|" + " ".join(tone)]
    subprocess.run([sox, "-R", "-m"] + inputs + ["-b", "16", path, "gain", "-n", "-1"], check=True)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sox, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    made = [(make, os.path.join(out_dir, make.__name__ + ".wav")) for make in (stonemove, stonefallen, new_level)]
    try:
        for make, path in made:
            make(sox, path)
    except (subprocess.CalledProcessError, OSError) as error:
        # Leave nothing that the next build could take for finished work.
        for _, path in made:
            if os.path.exists(path):
                os.remove(path)
        sys.exit("make_samples.py: %s" % error)


if __name__ == "__main__":
    main()
