#!/usr/bin/python3
"""End to end: a scripted player plays games in the real window (random keys, pauses by P, the
focus lost and given back, the process stopped); each game's replay proves to the result its last
picture shows, and watched with --replay ends on the same well and counters.

BRONDEL_REPLAY_GAMES sets how many games are played (8 by default)."""

import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import BRONDEL, Game, picture, setting_file  # noqa: E402
from test_panels import pause_shown  # noqa: E402
from test_play import GAME_OVER_AT, GAME_OVER_SOURCES, digit_at, number_at, shown_time  # noqa

QUIET = {"cm.dat": setting_file(4), "so.dat": setting_file(0)}
GAMES = int(os.environ.get("BRONDEL_REPLAY_GAMES", "8"))
WELL = (166, 49, 200, 400)
RESULT = re.compile(r"score (\d+), lines (\d+), level (\d+), time (\d+):(\d\d), name (\S+)")


def play_screen(image):
    return image.matches(picture("background_play").crop(370, 0, 30, 500), 370, 0)


def game_over_shown(image):
    return any(image.matches(picture("game_over").crop(x, y, 238, 171), *GAME_OVER_AT)
               for x, y in GAME_OVER_SOURCES)


def counters(image):
    """Score, lines, level and time as the picture shows them."""
    minutes, (tens, units) = shown_time(image)
    level = digit_at(image, 76, 173)
    return (number_at(image, 30, 277), number_at(image, 30, 328), level,
            minutes, 10 * tens + units)


def name_entry(image):
    return image.matches(picture("background_highscore_type").crop(0, 0, 400, 60), 0, 0)


def menu(image):
    return image.matches(picture("imenu[1]"), 0, 139)


class ReplayTest(unittest.TestCase):
    def play_one(self, game, rng, other, lost):
        """Plays a game to its end; returns its last picture."""
        game.wait_for_menu(0)
        game.press("Return")
        game.wait_for(play_screen)
        deadline = time.monotonic() + rng.uniform(3, 8)
        while time.monotonic() < deadline:
            what = rng.random()
            if what < 0.05:
                # After an earlier pause, P re-arms first and pauses once held 20 ticks more.
                game.press("p", hold=0.4)
                game.wait_for(pause_shown, timeout=5)
                # The key that goes on, a play key tapped or held: it acts only if still held.
                game.press(rng.choice(["Up", "Left", "Right", "Down", "space"]),
                           hold=rng.choice([0.03, 0.3]))
            elif what < 0.08:
                game.run_x("xdotool", "windowfocus", "--sync", other)
                time.sleep(0.3)
                game.run_x("xdotool", "windowfocus", "--sync", str(game.window))
                game.press(rng.choice(["Left", "a"]), hold=rng.choice([0.03, 0.3]))
            else:
                game.press(rng.choice(["Left", "Right", "Up", "space", "Down"]),
                           hold=rng.choice([0.02, 0.05, 0.1, 0.3, 0.6]))
                time.sleep(rng.random() * 0.15)
        if lost:
            game.key_down("Down")
            try:
                last = game.wait_for(game_over_shown, timeout=120)
            finally:
                game.key_up("Down")
            game.press("a")
        else:
            # Stopped, the game shows its last picture; going on, it pauses for the stop, and the
            # end key, held, ends it at the next key window, before anything else moves.
            game.signal(signal.SIGSTOP)
            # Longer than the quarter of a second the loop still catches up, from a sleep that
            # may have been due a key window after the stop.
            time.sleep(0.6)
            last = game.capture()
            game.signal(signal.SIGCONT)
            game.wait_for(pause_shown, timeout=5)
            game.press("Escape", hold=0.3)
        shown = game.wait_for(lambda image: name_entry(image) or menu(image), timeout=15)
        if name_entry(shown):
            game.type_text("rex")
            game.press("Return")
        game.wait_for_menu(0)
        return last

    def test_every_game_proves_to_its_result_and_watched_ends_as_it_ended(self):
        rng = random.Random(37)
        kept = tempfile.mkdtemp(prefix="brondel-replays-")
        self.addCleanup(shutil.rmtree, kept)
        games = []
        with Game(files=QUIET) as game:
            other = subprocess.Popen(["xlogo", "-display", game.display],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                found = game.run_x("xdotool", "search", "--sync", "--onlyvisible", "--class",
                                   "xlogo")
                other_window = found.stdout.split()[0]
                game.run_x("xdotool", "windowfocus", "--sync", str(game.window))
                for n in range(GAMES):
                    lost = n % 4 == 3
                    last = self.play_one(game, rng, other_window, lost)
                    path = os.path.join(kept, "%d.replay" % n)
                    shutil.copyfile(os.path.join(game.workdir, "replays", "last.replay"), path)
                    games.append((path, last, lost))
            finally:
                other.kill()
                other.wait()
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

        for n, (path, last, lost) in enumerate(games):
            with self.subTest(game=n, lost=lost):
                proof = subprocess.run([BRONDEL, "--verify", path], capture_output=True,
                                       text=True, timeout=20)
                self.assertEqual((proof.returncode, proof.stderr), (0, ""))
                found = RESULT.fullmatch(proof.stdout.strip())
                self.assertTrue(found, proof.stdout)
                score, lines, level, minutes, seconds = map(int, found.groups()[:5])
                self.assertEqual((score, lines, level, minutes, seconds), counters(last))

                with Game(files=QUIET, args=("--replay", path)) as watch:
                    watch.wait_for(play_screen)
                    watch.keys("Right", "Right")
                    end = watch.wait_still(quiet=1.5, timeout=120)
                    self.assertEqual(counters(end), counters(last))
                    if not lost:
                        # A lost game's last picture is the game-over one; its well is not seen.
                        self.assertTrue(end.crop(*WELL).matches(last.crop(*WELL), 0, 0),
                                        "the watched game ends on another well")
                    watch.press("Escape")
                    self.assertEqual(watch.wait_exit(), 0)


class VerifyTest(unittest.TestCase):
    def test_a_replay_that_is_not_proved_is_one_line_and_status_1_with_no_window(self):
        folder = tempfile.mkdtemp(prefix="brondel-verify-")
        self.addCleanup(shutil.rmtree, folder)
        # A game closed before its first pass, whose claimed well is not the one it leaves.
        body = (b"BRPL" + bytes([1, 1, 0xB9, 0x60, 25, 44, 2]) + bytes([0, 0]) +
                bytes([0, 1, 0xC2, 0]) + bytes([0, 0, 1, 0, 1]) + bytes(4) + bytes([3]) + b"ann")
        whole = body + zlib.crc32(body).to_bytes(4, "little")
        files = {"claimed.replay": whole, "cut.replay": whole[:-7], "text.replay": b"hello\n"}
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        for name, said in [("claimed.replay", "stone 1 is"), ("cut.replay", "check value"),
                           ("text.replay", "not a replay"), ("missing.replay", "No such file")]:
            with self.subTest(name):
                run = subprocess.run([BRONDEL, "--verify", name], cwd=folder, env=env,
                                     capture_output=True, text=True, timeout=20)
                self.assertEqual(run.returncode, 1)
                self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
                self.assertIn(said, run.stderr)
                self.assertTrue(run.stderr.startswith("brondel: " + name + ": "), run.stderr)
        self.assertEqual(sorted(os.listdir(folder)), sorted(files), "the proof wrote a file")


if __name__ == "__main__":
    unittest.main()
