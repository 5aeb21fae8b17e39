#!/usr/bin/python3
"""End to end: the panels at every scale: NOT FOUND, NOT READ and NOT SAVED at scale 2 are the
scale-1 panels doubled, and the pause shows a panel across the well that leaves the picture as it
was when play goes on."""

import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, picture, setting_file  # noqa: E402
from test_highscore import (name_entry_shows, open_highscores, short_game,  # noqa: E402
                            table_file)

SEED = 1767225600  # the same stones in every run
QUIET = {"cm.dat": setting_file(4), "so.dat": setting_file(0)}
LARGE_SCREEN = "1920x1200x24"
ROWS = [("r" + chr(ord("a") + k), 0, 0) for k in range(14)]
FRAME = (90, 101, 173)
COUNTERS = (14, 147, 137, 259)  # the counters' panel: x, y, width, height
PAUSE_EDGES = (166, 365)  # the pause panel's frame, left and right, at the middle of the well


def near(rgb, want=FRAME):
    return all(abs(a - b) <= 12 for a, b in zip(rgb, want))


def notice_shown(image):
    return near(image.pixel(16, 250)) and near(image.pixel(383, 250))


def pause_shown(image):
    return all(near(image.pixel(x, 249)) for x in PAUSE_EDGES)


def game_at(scale, files, **options):
    """A game at this scale whose paths read the same in every run: HOME is the folder above the
    working directory, which the panels then show as "~/work"."""
    prepare = options.pop("prepare", None)
    game = Game(files=files, screen=LARGE_SCREEN, env={"BRONDEL_SCALE": str(scale)}, **options)
    root = os.path.dirname(game.workdir)

    def same_paths(workdir):
        shutil.copy(os.path.join(game.home, ".asoundrc"), root)
        if prepare:
            prepare(workdir)

    game.env["HOME"] = root
    game.prepare = same_paths
    return game


def dangling(workdir):
    os.symlink("../gone/scores.dat", os.path.join(workdir, "highscore.dat"))


def unreadable(workdir):
    os.chmod(os.path.join(workdir, "highscore.dat"), 0)


def not_found(scale):
    with game_at(scale, dict(QUIET, **{"highscore.dat": None}), prepare=dangling) as game:
        game.wait_for(notice_shown, timeout=15)
        return game.wait_still()


def not_read(scale):
    with game_at(scale, dict(QUIET, **{"highscore.dat": table_file(ROWS)}), as_player=True,
                 prepare=unreadable) as game:
        game.wait_for_menu(0)
        open_highscores(game)
        game.wait_for(notice_shown)
        return game.wait_still()


def not_saved(scale):
    with game_at(scale, dict(QUIET, **{"highscore.dat": table_file(ROWS)}),
                 prefix=("prlimit", "--fsize=1000", "--")) as game:
        game.wait_for_menu(0)
        short_game(game)
        game.wait_for("background_highscore_type")
        game.type_text("lim")
        game.wait_for(name_entry_shows("lim"))
        game.press("Return")
        game.wait_for(notice_shown)
        return game.wait_still()


def counters(image):
    return image.crop(*COUNTERS).rgb


def paused(scale, test):
    """The first pause of a game, and the picture once play goes on: P held as the game starts
    pauses it at its first pass. Returns the first paused picture."""
    # A screen just large enough: reading it back is quick, well within the second the clock
    # takes to step once play goes on.
    screen = "%dx%dx24" % (400 * scale + 40, 500 * scale + 40)
    with Game(files=QUIET, faketime=SEED, screen=screen,
              env={"BRONDEL_SCALE": str(scale)}) as game:
        game.wait_for_menu(0)
        game.press("Return")
        game.key_down("p")
        time.sleep(0.3)
        game.key_up("p")
        game.wait_for(pause_shown, timeout=5)
        first = shown = game.wait_still()
        # The well's lower half is empty until the first stone lands there: after the pause it is
        # the empty well again, and the counters are as they were. The clock may step just after
        # play goes on; then the game is paused again and the test is made anew.
        for _ in range(4):
            game.press("space", hold=0.05)
            after = game.capture()
            test.assertFalse(pause_shown(after), "the panel goes with the pause")
            test.assertTrue(after.matches(picture("background_play").crop(166, 249, 200, 200),
                                          166, 249), "the well as it was")
            if counters(after) == counters(shown):
                break
            game.press("p", hold=0.3)
            shown = game.wait_for(pause_shown, timeout=5)
            shown = game.wait_still()
        else:
            test.fail("the counters never came back as they were")
        game.press("Escape", hold=0.2)
        game.wait_for_menu(0)
        game.press("Escape")
        test.assertEqual(game.wait_exit(), 0)
    return first


class PanelsTest(unittest.TestCase):
    def test_every_panel_at_scale_2_is_the_scale_1_panel_doubled(self):
        for name, run in (("not found", not_found), ("not read", not_read),
                          ("not saved", not_saved)):
            with self.subTest(name):
                plain = run(1)
                doubled = run(2)
                self.assertTrue(notice_shown(doubled))
                self.assertEqual(doubled.rgb, plain.rgb,
                                 "reduced by 2, the %s panel differs from scale 1" % name)

    def test_a_pause_shows_a_panel_and_leaves_the_picture_as_it_was(self):
        plain = paused(1, self)
        doubled = paused(2, self)
        self.assertEqual(doubled.rgb, plain.rgb, "reduced by 2, the paused game differs")


if __name__ == "__main__":
    unittest.main()
