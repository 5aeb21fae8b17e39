#!/usr/bin/python3
"""End to end: the four tunes as the game plays them, taken at the pace they play, have no ticks:
every note fades out when it ends, and a new note never cuts off one that is still fading."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, setting_file  # noqa: E402
import sound_measure  # noqa: E402

LISTEN = 30  # seconds of each tune
# Notes cut off mid-wave gave 31, 12, 16 and 4 ticks in these 30 s (and never fewer than 3 in any
# 30 s of a tune); faded, none. The few allowed are for a moment of capture gone wrong on a busy
# machine, not for the music.
MOST_TICKS = 2


class MusicTest(unittest.TestCase):
    def test_no_tune_ticks(self):
        heard = {}
        for track in range(4):
            with Game(files={"cm.dat": setting_file(track), "so.dat": setting_file(0)},
                      paced_audio=True) as game:
                game.wait_for_menu(0)
                mark = game.audio_mark()
                time.sleep(LISTEN)
                with open(game.audio_path, "rb") as f:
                    f.seek(mark)
                    samples = sound_measure.left(f.read())
            self.assertGreater(sound_measure.rms(samples), 100, "track %d was not heard" % track)
            heard[track] = sound_measure.ticks(samples)
        print("ticks in %d s of each track: %s" % (LISTEN, heard), file=sys.stderr)
        for track, ticks in heard.items():
            self.assertLessEqual(ticks, MOST_TICKS, "track %d: %s" % (track, heard))


if __name__ == "__main__":
    unittest.main()
