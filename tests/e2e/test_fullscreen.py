#!/usr/bin/python3
"""End to end: F11 and Alt+Enter switch between the window and full screen, with and without a
window manager; full screen shows the window's picture enlarged by the largest whole scale,
centred on black; the choice is kept for the next start, and --fullscreen starts there."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import MENU_Y, Game, send_client_message, setting_file  # noqa: E402
from test_panels import pause_shown  # noqa: E402
from test_play import (SEED, START_CELLS, number_at, play_screen, shows_stone,  # noqa: E402
                       stones)

QUIET = {"cm.dat": setting_file(4), "so.dat": setting_file(0)}
# The most common desktop monitor: the window stays at scale 1, full screen doubles it.
HD = "1920x1080x24"
HD_PLACE = (0, 0, 1920, 1080)
# 800 x 1000 in the middle of 1920 x 1080.
PICTURE_PLACE = (560, 40, 800, 1000)
CHOICE = os.path.join(".config", "brondel", "screen")
WINDOW_MANAGERS = [("no window manager", None), ("openbox", ("openbox",))]


def wait_full_screen(game, timeout=5):
    """The picture full screen shows, reduced by two, once the window covers the monitor; fails
    unless all around it is black."""
    deadline = time.monotonic() + timeout
    while game.window_geometry() != HD_PLACE:
        if time.monotonic() > deadline:
            raise AssertionError("the window is at %s, not full screen" % (game.window_geometry(),))
        time.sleep(0.02)
    # Whatever the game draws next (the switch is made between two pictures) has had time to show.
    time.sleep(0.3)
    window = game.capture_window()
    x, y, w, h = PICTURE_PLACE
    around = [window.crop(0, 0, 1920, y), window.crop(0, y + h, 1920, 1080 - y - h),
              window.crop(0, 0, x, 1080), window.crop(x + w, 0, 1920 - x - w, 1080)]
    if any(part.rgb.strip(b"\0") for part in around):
        raise AssertionError("full screen is not black around the picture")
    picture = window.crop(*PICTURE_PLACE).reduced(2)
    if picture is None:
        raise AssertionError("full screen does not show the picture as 2 x 2 squares")
    return picture


def wait_window(game, timeout=5):
    deadline = time.monotonic() + timeout
    while game.window_geometry()[2:] != (400, 500):
        if time.monotonic() > deadline:
            raise AssertionError("the window is at %s, not 400 x 500" % (game.window_geometry(),))
        time.sleep(0.02)
    time.sleep(0.3)
    return game.capture()


def kept_choice(game):
    try:
        with open(os.path.join(game.home, CHOICE), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


class FullScreenTest(unittest.TestCase):
    def test_f11_doubles_the_menu_on_the_whole_monitor_and_alt_enter_gives_the_window_back(self):
        for name, window_manager in WINDOW_MANAGERS:
            with self.subTest(name), Game(files=QUIET, screen=HD,
                                          window_manager=window_manager) as game:
                plain = game.wait_for_menu(0)
                self.assertEqual(game.window_geometry()[2:], (400, 500))
                game.press("F11")
                self.assertEqual(wait_full_screen(game).rgb, plain.rgb)
                self.assertEqual(kept_choice(game), b"full screen\n")
                # The menu goes on in full screen, and the switch did not select anything.
                game.press("Down")
                time.sleep(0.3)
                moved = wait_full_screen(game)
                game.press("alt+Return")
                self.assertEqual(wait_window(game).rgb, moved.rgb)
                game.wait_for_menu(1)
                self.assertEqual(kept_choice(game), b"window\n")
                game.press("Escape")
                self.assertEqual(game.wait_exit(), 0)
                self.assertEqual(game.stderr, "")

    def test_the_start_follows_the_flag_and_the_kept_choice(self):
        def folder(path):
            os.makedirs(path)

        def unreadable(path):
            with open(path, "wb") as f:
                f.write(b"full screen\n")
            os.chmod(path, 0)

        cases = [
            ("--fullscreen", ("--fullscreen",), {}, {}, True, False),
            ("kept full screen", (), {CHOICE: b"full screen\n"}, {}, True, False),
            ("kept window", (), {CHOICE: b"window\n"}, {}, False, False),
            ("damaged", (), {CHOICE: b"full screen, please\n"}, {}, False, True),
            ("a folder in its place", (), {CHOICE: folder}, {}, False, True),
            ("XDG_CONFIG_HOME", (), {"elsewhere/brondel/screen": b"full screen\n"},
             {"XDG_CONFIG_HOME": "HOME/elsewhere"}, True, False),
            ("a relative XDG_CONFIG_HOME is ignored", (), {CHOICE: b"full screen\n",
                                                           "rel/brondel/screen": b"window\n"},
             {"XDG_CONFIG_HOME": "rel"}, True, False),
        ]
        if os.geteuid() != 0:
            cases.append(("unreadable", (), {CHOICE: unreadable}, {}, False, True))
        for name, args, home_files, env, full, complains in cases:
            with self.subTest(name):
                game = Game(files=QUIET, screen=HD, args=args, home_files=home_files)
                game.env = {k: v.replace("HOME", game.home) for k, v in env.items()}
                with game:
                    if full:
                        deadline = time.monotonic() + 15
                        while not wait_full_screen(game, timeout=15).matches("imenu[1]", 0,
                                                                              MENU_Y[0]):
                            self.assertLess(time.monotonic(), deadline, "no menu in full screen")
                    else:
                        game.wait_for_menu(0)
                        self.assertEqual(game.window_geometry()[2:], (400, 500))
                    game.close_window()
                    self.assertEqual(game.wait_exit(), 0)
                complaints = [line for line in game.stderr.splitlines() if "screen" in line]
                self.assertEqual(len(complaints), 1 if complains else 0, game.stderr)
                if name == "--fullscreen":
                    # The flag is for this start only: no choice is kept.
                    self.assertIsNone(kept_choice(game))

    def test_a_window_made_larger_shows_the_picture_as_full_screen_does(self):
        # With no window manager the test resizes the window itself, as a manager that maximises
        # or tiles a window (and ignores its fixed size) does.
        cases = [("1000 x 1200: twice, centred", (1000, 1200), 2, (100, 100)),
                 ("1920 x 600: once, centred across", (1920, 600), 1, (760, 50))]
        with Game(files=QUIET, screen="2560x1600x24", env={"BRONDEL_SCALE": "1"}) as game:
            plain = game.wait_for_menu(0)
            # Wholly on the screen at every size, so that the screen's picture holds it.
            game.run_x("xdotool", "windowmove", str(game.window), "0", "0")
            for what, (width, height), scale, (x, y) in cases:
                with self.subTest(what):
                    game.run_x("xdotool", "windowsize", str(game.window), str(width),
                               str(height))
                    deadline = time.monotonic() + 5
                    while game.window_geometry()[2:] != (width, height):
                        self.assertLess(time.monotonic(), deadline, "the window kept its size")
                        time.sleep(0.02)
                    time.sleep(0.3)
                    window = game.capture_window()
                    w, h = 400 * scale, 500 * scale
                    around = [window.crop(0, 0, width, y),
                              window.crop(0, y + h, width, height - y - h),
                              window.crop(0, 0, x, height),
                              window.crop(x + w, 0, width - x - w, height)]
                    self.assertFalse(any(part.rgb.strip(b"\0") for part in around),
                                     "not black around the picture")
                    shown = window.crop(x, y, w, h)
                    self.assertEqual((shown.reduced(scale) if scale > 1 else shown).rgb, plain.rgb)
            # Its own size again: the window as it always was, and the menu still answers.
            game.run_x("xdotool", "windowsize", str(game.window), "400", "500")
            self.assertEqual(wait_window(game).rgb, plain.rgb)
            game.press("Down")
            game.wait_for_menu(1)
            self.assertIsNone(kept_choice(game))
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_full_screen_ended_by_the_window_manager_is_remembered_as_the_window(self):
        with Game(files=QUIET, screen=HD, window_manager=("openbox",)) as game:
            plain = game.wait_for_menu(0)
            game.press("F11")
            wait_full_screen(game)
            self.assertEqual(kept_choice(game), b"full screen\n")
            # As the window manager's own key or a pager asks: remove (0) full screen, from a
            # pager (2).
            send_client_message(game.display, game.window, b"_NET_WM_STATE",
                                [0, b"_NET_WM_STATE_FULLSCREEN", 0, 2], to_root=True)
            self.assertEqual(wait_window(game).rgb, plain.rgb)
            deadline = time.monotonic() + 5
            while kept_choice(game) != b"window\n" and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertEqual(kept_choice(game), b"window\n")
            # The game goes on in its window, and F11 still switches.
            game.press("Down")
            game.wait_for_menu(1)
            game.press("F11")
            wait_full_screen(game)
            self.assertEqual(kept_choice(game), b"full screen\n")
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_a_game_goes_on_across_two_switches_with_its_well_and_counters(self):
        (kind, colour), = stones(SEED, 1)
        rows = 21 - max(y for _, y in START_CELLS[kind])
        with Game(files=QUIET, faketime=SEED, screen=HD, window_manager=("openbox",)) as game:
            game.wait_for_menu(0)
            game.press("Return")
            # P down as the game starts: paused before the first fall.
            game.key_down("p")
            time.sleep(0.3)
            game.key_up("p")
            paused = game.wait_for(lambda image: play_screen(image) and pause_shown(image),
                                   timeout=5)
            game.press("F11")
            # Still paused, the same picture: the switch ended no pause.
            self.assertEqual(wait_full_screen(game).rgb, paused.rgb)
            # Resumed in full screen, the first stone is dropped to the floor, and P pauses again.
            game.press("a")
            game.key_down("Down")
            time.sleep(rows / 15 + 0.6)
            game.press("p")
            game.key_up("Down")
            time.sleep(0.3)
            played = wait_full_screen(game)
            self.assertTrue(pause_shown(played), "P pauses in full screen")
            game.press("F11")
            back = wait_window(game)
            self.assertEqual(back.rgb, played.rgb)
            # The well lies under the pause's panel: a key ends the pause and shows it as it was.
            game.press("a")
            image = game.wait_for(lambda image: not pause_shown(image), timeout=5)
            self.assertTrue(shows_stone(image, kind, colour, rows), "first stone not on the floor")
            self.assertGreaterEqual(number_at(image, 30, 277), rows)
            game.press("Escape")
            game.wait_for_menu(0)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
