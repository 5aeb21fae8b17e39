#!/usr/bin/python3
"""End to end: the game's session ending under it. The X server goes away (killed, as at the end
of a desktop session) on every screen: the game ends with status 1 and one line, never a crash,
and a name being typed is stored first. SIGTERM and SIGHUP (a logout), SIGINT and SIGQUIT (the
terminal) end the game as the close button does (test_waiting.py has them during a wait for another
copy of the game).

BRONDEL_DISPLAY_LOSS_RUNS=20 repeats each screen's case that many times (default 1)."""

import fcntl
import os
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, picture, setting_file  # noqa: E402
from test_highscore import (QUIET, name_entry_shows, play_screen, read_table,  # noqa: E402
                            table_file)
from test_play import cell_is_empty  # noqa: E402

RUNS = int(os.environ.get("BRONDEL_DISPLAY_LOSS_RUNS", "1"))
# Ranks of 0 points: any result enters, at rank 1 (a tie goes above the older entries).
LOW_TABLE = table_file([("r" + chr(ord("a") + k), 0, 0) for k in range(14)])


def menu_item(game, item):
    game.wait_for_menu(0)
    for i in range(1, item + 1):
        game.press("Down")
        game.wait_for_menu(i)
    game.press("Return")


def intro(game):
    game.wait_for("background_intro", timeout=5)


def menu(game):
    game.wait_for_menu(0)


def playing(game):
    menu_item(game, 0)
    game.wait_for(play_screen)
    time.sleep(0.5)


def paused(game):
    playing(game)
    game.press("p")
    time.sleep(0.5)


def game_over(game):
    menu_item(game, 0)
    game.wait_for(play_screen)
    game.key_down("Down")
    # Stones dropped straight down fill the well; a full top or bottom row is the animation
    # starting. Down is let go before it ends, or its repeat would end the wait for a key.
    game.wait_for(lambda image: any(all(not cell_is_empty(image, x, y) for x in range(10))
                                    for y in (2, 21)), timeout=60)
    game.key_up("Down")
    time.sleep(1.0)


def highscores(game):
    menu_item(game, 1)
    game.wait_for(lambda image: image.matches(
        picture("background_highscore").crop(0, 0, 400, 90), 0, 0))


def credits(game):
    menu_item(game, 2)
    game.wait_for("background_credits")


def settings(game):
    menu_item(game, 3)
    game.wait_for(lambda image: image.matches("isettings[1]", 0, 151) or image.matches(
        picture("background_settings").crop(0, 0, 400, 100), 0, 0))


def name_entry(game):
    menu_item(game, 0)
    game.wait_for(play_screen)
    game.press("Escape", hold=0.2)
    game.wait_for("background_highscore_type")
    game.type_text("kim")
    game.wait_for(name_entry_shows("kim"))


SCREENS = [intro, menu, playing, paused, game_over, highscores, credits, settings, name_entry]


class DisplayLost(unittest.TestCase):
    def test_every_screen_ends_with_one_line_and_status_1(self):
        for screen in SCREENS:
            for run in range(RUNS):
                with self.subTest(screen=screen.__name__, run=run), Game(
                        files=dict(QUIET, **{"highscore.dat": LOW_TABLE})) as game:
                    screen(game)
                    game.lose_display()
                    self.assertEqual(game.wait_exit(), 1, game.stderr)
                    self.assertEqual(game.stderr.splitlines(),
                                     ["brondel: the display %s was lost" % game.display])
                    stored, _ = read_table(game.state("highscore.dat"))
                    if screen is name_entry:
                        self.assertEqual(stored[0], ("kim", 0, 0))
                    else:
                        self.assertEqual(game.state("highscore.dat"), LOW_TABLE)


class EndSignals(unittest.TestCase):
    def test_a_logout_stores_the_name_being_typed_and_ends_elsewhere_at_once(self):
        cases = [(signal.SIGTERM, name_entry), (signal.SIGHUP, name_entry),
                 (signal.SIGINT, name_entry), (signal.SIGQUIT, name_entry),
                 (signal.SIGTERM, menu), (signal.SIGHUP, playing), (signal.SIGTERM, intro)]
        for signum, screen in cases:
            with self.subTest(signal=signum.name, screen=screen.__name__), Game(
                    files=dict(QUIET, **{"highscore.dat": LOW_TABLE})) as game:
                screen(game)
                game.signal(signum)
                # Ended by the signal itself, as its sender expects, after the library's
                # shut-down: no crash, nothing printed.
                self.assertEqual(game.wait_exit(), -signum, game.stderr)
                self.assertEqual(game.stderr, "")
                if screen is name_entry:
                    stored, _ = read_table(game.state("highscore.dat"))
                    self.assertEqual(stored[0], ("kim", 0, 0))
                else:
                    self.assertEqual(game.state("highscore.dat"), LOW_TABLE)


# A window manager that takes every window's map request and never maps it, as one that stalls
# does: the game's start waits for its window for ever.
NEVER_MAPS = """
import ctypes, ctypes.util, sys, time
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
dpy = x.XOpenDisplay(None)
x.XSelectInput(dpy, x.XDefaultRootWindow(dpy), 1 << 20)  # SubstructureRedirectMask
x.XSync(dpy, 0)
print("ready", flush=True)
time.sleep(3600)
"""


class StalledGame(Game):
    """A game whose window never shows: entering the block waits until its start has stalled."""

    def _wait_window(self, timeout=60):
        time.sleep(3)


def never_maps(game):
    wm = subprocess.Popen([sys.executable, "-c", NEVER_MAPS], env=game._xenv(),
                          stdout=subprocess.PIPE, text=True, start_new_session=True)
    wm.stdout.readline()
    return [wm]


class StalledStart(unittest.TestCase):
    def test_the_four_signals_end_a_start_that_never_shows_its_window(self):
        for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal=signum.name), StalledGame(files=QUIET,
                                                               desktop=never_maps) as game:
                self.assertIsNone(game._game.poll(), game.stderr)
                started = time.monotonic()
                game.signal(signum)
                self.assertEqual(game.wait_exit(timeout=5), -signum, game.stderr)
                self.assertLess(time.monotonic() - started, 2)


if __name__ == "__main__":
    unittest.main(verbosity=2)
