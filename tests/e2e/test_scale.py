#!/usr/bin/python3
"""End to end: the window enlarged by a whole scale on a large screen shows exactly the picture of
the plain 400 x 500 window, every pixel as a square; BRONDEL_SCALE overrides the choice."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, picture, setting_file  # noqa: E402

SEED = 1767225600  # 2026-01-01 00:00:00 UTC: the same stones in every run
QUIET = {"cm.dat": setting_file(4), "so.dat": setting_file(0)}
# Room for a 1000-row window with a title bar and a panel, but not for 1500 rows.
LARGE_SCREEN = "1920x1200x24"


def play_screen(image):
    return image.matches(picture("background_play").crop(370, 0, 30, 500), 370, 0)


def highscore_screen(image):
    # The title and the columns' heads, above the rows.
    return image.matches(picture("background_highscore").crop(0, 0, 400, 90), 0, 0)


def screens_of_one_run(game):
    """The menu, a game paused before its first fall, and the full highscore table."""
    shots = {"menu": game.wait_for_menu(0)}
    game.press("Return")
    # P held as the game starts: the first pass pauses it, before any fall.
    game.key_down("p")
    time.sleep(0.3)
    game.key_up("p")
    game.wait_for(play_screen, timeout=5)
    shots["game"] = game.wait_still()
    # Escape ends the pause and, still held at the next window, the game.
    game.press("Escape", hold=0.2)
    game.wait_for_menu(0)
    game.press("Down")
    game.wait_for_menu(1)
    game.press("Return")
    game.wait_for(highscore_screen)
    # The rows appear one by one, 0.1 s apart.
    shots["highscores"] = game.wait_still(quiet=1.0)
    game.press("Escape")
    game.wait_for_menu(1)
    game.press("Escape")
    return shots


class ScaleTest(unittest.TestCase):
    def test_a_large_screen_doubles_every_pixel_of_menu_game_and_table(self):
        with Game(files=QUIET, faketime=SEED) as game:
            plain = screens_of_one_run(game)
            self.assertEqual(game.wait_exit(), 0)
        with Game(files=QUIET, faketime=SEED, screen=LARGE_SCREEN) as game:
            window = game.capture_window()
            self.assertEqual((window.width, window.height), (800, 1000))
            # capture() fails unless the window is made of 2 x 2 squares.
            doubled = screens_of_one_run(game)
            self.assertEqual(game.wait_exit(), 0)
        for name in plain:
            with self.subTest(name):
                self.assertEqual(doubled[name].rgb, plain[name].rgb,
                                 "reduced by 2, the %s differs from the plain window" % name)

    def test_brondel_scale_overrides_the_screen(self):
        cases = [
            ("1", LARGE_SCREEN, (400, 500), False),
            ("3", LARGE_SCREEN, (1200, 1500), False),
            ("2", "640x600x24", (800, 1000), False),
            ("0", LARGE_SCREEN, (800, 1000), True),
            ("big", "640x600x24", (400, 500), True),
        ]
        for value, screen, size, complains in cases:
            with self.subTest(BRONDEL_SCALE=value, screen=screen):
                with Game(files=QUIET, screen=screen, env={"BRONDEL_SCALE": value}) as game:
                    geometry = game.run_x("xdotool", "getwindowgeometry", "--shell",
                                          str(game.window)).stdout
                    place = dict(line.split("=", 1) for line in geometry.split())
                    self.assertEqual((int(place["WIDTH"]), int(place["HEIGHT"])), size)
                    game.close_window()
                    self.assertEqual(game.wait_exit(), 0)
                    self.assertEqual("BRONDEL_SCALE" in game.stderr, complains, game.stderr)


if __name__ == "__main__":
    unittest.main()
