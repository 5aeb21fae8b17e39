#!/usr/bin/python3
"""End to end: a long evening of play leaves nothing behind. A thousand tune changes, made with
the game's own sound set-up (ALSA into a file, the music through the library's synthesiser and
patches.dat), keep the open files and the resident memory where they were."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import BUILD_DIR, Game  # noqa: E402

TUNE_CHURN = os.path.join(BUILD_DIR, "tune_churn")
CHANGES = 1000


class TuneChangesTest(unittest.TestCase):
    def test_a_thousand_tune_changes_keep_files_and_memory_flat(self):
        with Game(program=TUNE_CHURN, resources=("sounds.dat",)) as game:
            status = game.wait_exit(timeout=120)
        self.assertEqual(status, 0, game.stderr)
        figures = dict(line.split(" ", 1) for line in game.stdout.splitlines())
        # Without the synthesiser the tunes are never played, and the test would prove nothing.
        self.assertEqual(figures["driver"], "DIGMID", game.stdout)
        files_before, rss_before = map(int, figures["before"].split())
        files_after, rss_after = map(int, figures["after"].split())
        self.assertEqual(files_after, files_before, game.stdout)
        # A leak of one tune's patch buffer (about 4 KB a change) would add some 4 MB; the
        # allocator's own growth stays well under 256 KB.
        self.assertLess(rss_after - rss_before, 256, game.stdout)


if __name__ == "__main__":
    unittest.main()
