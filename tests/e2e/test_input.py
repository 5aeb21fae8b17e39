#!/usr/bin/python3
"""End to end: keys held for the times people hold them. Taps move the stone one column each,
keys held across a change of screen, a pause or a lost game do not act on what follows, and the
game pauses when its window loses the focus."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, picture, setting_file  # noqa: E402
from test_play import (GAME_OVER_AT, GAME_OVER_SOURCES, SEED, START_CELLS, lost_colours,  # noqa
                       play_screen, shows_block, stones)
from test_settings import settings_screen  # noqa: E402

QUIET = {"cm.dat": setting_file(4), "so.dat": setting_file(0)}


def stone_offset(image, kind, colour):
    """How far the first stone stands from its start, as (columns, rows), or None."""
    cells = START_CELLS[kind]
    for dy in range(0, 19):
        for dx in range(-6, 7):
            moved = [(x + dx, y + dy) for x, y in cells]
            if all(0 <= x < 10 and y < 22 for x, y in moved) and \
                    all(shows_block(image, colour, x, y) for x, y in moved):
                return dx, dy
    return None


def start_game(game):
    game.wait_for_menu(0)
    game.press("Return")
    game.wait_for(play_screen, timeout=5)
    time.sleep(0.3)


class InputTest(unittest.TestCase):
    def test_taps_of_30_to_130_ms_move_the_stone_one_column_each(self):
        kind, colour = stones(SEED, 1)[0]
        with Game(files=QUIET, faketime=SEED) as game:
            start_game(game)
            for hold in (0.03, 0.06, 0.1, 0.13):
                for key, step in (("Left", -1), ("Right", 1)):
                    before = stone_offset(game.capture(), kind, colour)
                    self.assertIsNotNone(before, "the first stone is not found")
                    game.press(key, hold)
                    # Longer than a window after the release, so a tap's move has been drawn.
                    time.sleep(0.25)
                    after = stone_offset(game.capture(), kind, colour)
                    self.assertIsNotNone(after, "the first stone is not found")
                    self.assertEqual(after[0] - before[0], step,
                                     "%s held %d ms" % (key, hold * 1000))
            game.press("Escape")
            game.wait_for_menu(0)

    def test_escape_held_on_the_settings_screen_leaves_only_the_settings(self):
        with Game(files=QUIET) as game:
            game.wait_for_menu(0)
            game.keys("Down", "Down", "Down", "Return")
            game.wait_for(settings_screen(0))
            game.press("Escape", hold=1.2)  # the keyboard repeats it after 0.66 s
            game.wait_for_menu(3)
            time.sleep(0.5)
            self.assertIsNone(game._game.poll(), "the game ended")
            game.wait_for_menu(3)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_p_held_through_a_pause_neither_resumes_nor_pauses_again(self):
        with Game(files=QUIET, faketime=SEED) as game:
            start_game(game)
            game.press("p", hold=1.2)  # pauses; its repeat must not end the pause
            paused = game.capture()
            time.sleep(1.2)
            self.assertEqual(game.capture().rgb, paused.rgb, "play went on")
            # A P held 300 ms resumes, and then it must not pause again.
            game.press("p", hold=0.3)
            game.wait_for(lambda image: image.rgb != paused.rgb, timeout=3)
            moving = game.capture()
            time.sleep(1.5)
            self.assertNotEqual(game.capture().rgb, moving.rgb, "paused again")
            game.press("Escape")
            game.wait_for_menu(0)

    def test_down_held_through_a_lost_game_leaves_the_game_over_picture_up(self):
        _, pattern = lost_colours(SEED)
        sx, sy = GAME_OVER_SOURCES[pattern]
        game_over = picture("game_over").crop(sx, sy, 238, 171)
        with Game(files=QUIET, faketime=SEED) as game:
            start_game(game)
            game.key_down("Down")
            try:
                game.wait_for(lambda image: image.matches(game_over, *GAME_OVER_AT), timeout=60)
                time.sleep(1.0)
                self.assertTrue(game.capture().matches(game_over, *GAME_OVER_AT),
                                "the held key ended the wait")
            finally:
                game.key_up("Down")
            time.sleep(0.5)
            self.assertTrue(game.capture().matches(game_over, *GAME_OVER_AT),
                            "the release ended the wait")
            game.press("a")
            game.wait_for(lambda image: not image.matches(game_over, *GAME_OVER_AT))

    def test_play_pauses_while_the_window_has_lost_the_focus_until_a_key(self):
        with Game(files=QUIET, faketime=SEED) as game:
            start_game(game)
            other = subprocess.Popen(["xlogo", "-display", game.display],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                found = game.run_x("xdotool", "search", "--sync", "--onlyvisible", "--class",
                                   "xlogo")
                game.run_x("xdotool", "windowfocus", "--sync", found.stdout.split()[0])
                time.sleep(0.3)
                away = game.capture()
                time.sleep(3.0)
                self.assertEqual(game.capture().rgb, away.rgb, "play went on without the focus")
                game.run_x("xdotool", "windowfocus", "--sync", str(game.window))
                time.sleep(1.5)
                self.assertEqual(game.capture().rgb, away.rgb, "the focus alone resumed play")
                game.press("a")
                game.wait_for(lambda image: image.rgb != away.rgb, timeout=3)
            finally:
                other.kill()
                other.wait()
            game.press("Escape")
            game.wait_for_menu(0)


if __name__ == "__main__":
    unittest.main()
