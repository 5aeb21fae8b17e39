"""The shell in a real window: intro, main menu, credits, the ways out, the music, start-up errors."""

import os
import random
import shutil
import struct
import tempfile
import time
import unittest

from harness import BUILD_DIR, Game, setting_file

# No music unless a case is about it: the sound capture then stays small.
QUIET = {"cm.dat": setting_file(4)}
STATE_FILES = {"cm.dat", "so.dat", "highscore.dat"}
RESOURCES = {"images.dat", "sounds.dat"}


def menu_at(game, item):
    """From the first menu (item 0), moves the highlight down to `item`."""
    for i in range(item):
        game.press("Down")
        game.wait_for_menu(i + 1)


class IntroAndMenu(unittest.TestCase):
    def test_intro_stays_then_fades_into_the_menu_with_item_0(self):
        with Game(files=QUIET) as game:
            game.wait_for("background_intro", timeout=5)
            seen = time.monotonic()
            game.wait_for_menu(0)
            # 2 s of picture, 50 fade frames and 0.4 s of black before the menu; the first
            # capture of the intro may come late, so only the 2 s are certain.
            self.assertGreater(time.monotonic() - seen, 2.0)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_up_and_down_wrap_around(self):
        with Game(files=QUIET) as game:
            game.wait_for_menu(0)
            for key, item in [("Up", 4), ("Down", 0), ("Down", 1), ("Up", 0), ("Up", 4),
                              ("Up", 3)]:
                game.press(key)
                game.wait_for_menu(item)
            game.press("x")  # not a menu key: nothing changes
            time.sleep(0.3)
            game.wait_for_menu(3, timeout=0)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_credits_and_back_highlight_item_2(self):
        with Game(files=QUIET) as game:
            game.wait_for_menu(0)
            menu_at(game, 2)
            game.press("Return")
            game.wait_for("background_credits")
            game.press("q")
            game.wait_for_menu(2)
            game.press("space")
            game.wait_for("background_credits")
            game.press("Escape")  # any key leaves the credits, Escape too
            game.wait_for_menu(2)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)


class WaysOut(unittest.TestCase):
    def test_escape_from_any_item_ends_with_status_0(self):
        for item in range(5):
            with self.subTest(item=item), Game(files=QUIET) as game:
                game.wait_for_menu(0)
                menu_at(game, item)
                game.press("Escape")
                self.assertEqual(game.wait_exit(), 0)
                # The game writes nothing but its state files.
                self.assertLessEqual(set(os.listdir(game.workdir)), STATE_FILES | RESOURCES)

    def test_choosing_the_last_item_ends_with_status_0(self):
        with Game(files=QUIET) as game:
            game.wait_for_menu(0)
            game.press("Up")
            game.wait_for_menu(4)
            game.press("Return")
            self.assertEqual(game.wait_exit(), 0)

    def test_close_button_ends_with_status_0(self):
        for where in ["menu", "credits"]:
            with self.subTest(where=where), Game(files=QUIET) as game:
                game.wait_for_menu(0)
                if where == "credits":
                    menu_at(game, 2)
                    game.press("Return")
                    game.wait_for("background_credits")
                game.close_window()
                self.assertEqual(game.wait_exit(), 0)


class Music(unittest.TestCase):
    def music_after_the_intro(self, choice):
        with Game(files={"cm.dat": setting_file(choice)}) as game:
            game.wait_for_menu(0)
            mark = game.audio_mark()
            time.sleep(1.5)
            rms = game.audio_rms(since=mark)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)
            return rms

    def test_each_track_is_audible(self):
        for choice in range(4):
            with self.subTest(track=choice):
                self.assertGreater(self.music_after_the_intro(choice), 300)

    def test_choice_4_is_silence(self):
        self.assertLess(self.music_after_the_intro(4), 1)


class StartUpErrors(unittest.TestCase):
    def assert_one_line(self, game, expected):
        self.assertEqual(game.wait_exit(), 1)
        lines = game.stderr.splitlines()
        self.assertEqual(len(lines), 1, game.stderr)
        self.assertIn(expected, lines[0])

    def test_no_display(self):
        with Game(display=False) as game:
            self.assert_one_line(game, "brondel: no display")

    def test_missing_images_dat(self):
        with Game(resources=("sounds.dat",)) as game:
            self.assert_one_line(game, "images.dat not found in " + game.workdir)

    def test_damaged_or_unreadable_resource_files(self):
        # What an interrupted copy or a bad disk leaves: each crashed the library's loader, or
        # the music player a few seconds in (sounds.dat one byte short).
        with open(os.path.join(BUILD_DIR, "images.dat"), "rb") as f:
            images = f.read()
        with open(os.path.join(BUILD_DIR, "sounds.dat"), "rb") as f:
            sounds = f.read()
        noise = images[:12] + random.Random(9).randbytes(len(images) - 12)
        # An uncompressed file of one 16-bit picture that claims 65535 x 65535 pixels.
        huge_picture = (b"slh.ALL." + struct.pack(">I4sii", 1, b"BMP ", 16, 16)
                        + struct.pack(">hHH", 16, 65535, 65535) + bytes(10))

        def unreadable(path):
            with open(path, "wb") as f:
                f.write(images)
            os.chmod(path, 0)

        cases = [
            ("images.dat", images[:12], "images.dat is damaged: 12 bytes"),
            ("images.dat", images[:100], "images.dat is damaged: 100 bytes"),
            ("images.dat", images[:1000], "images.dat is damaged: 1000 bytes"),
            ("images.dat", images[:len(images) // 2], "images.dat is damaged: "),
            ("images.dat", noise, "images.dat is damaged: its bytes differ"),
            ("images.dat", huge_picture, "images.dat is damaged: 40 bytes"),
            ("sounds.dat", sounds[:-1], "sounds.dat is damaged: %d bytes" % (len(sounds) - 1)),
            ("images.dat", os.mkdir, "images.dat cannot be read in {dir}: Is a directory"),
            ("images.dat", os.mkfifo, "images.dat cannot be read in {dir}: not a regular file"),
            ("images.dat", unreadable, "images.dat cannot be read in {dir}: Permission denied"),
        ]
        for name, made, expected in cases:
            with self.subTest(name=name, expected=expected):
                if made is unreadable and os.geteuid() == 0:
                    self.skipTest("root reads a file of mode 000")
                others = tuple(sorted(RESOURCES - {name}))
                with Game(files=dict(QUIET, **{name: made}), resources=others) as game:
                    self.assert_one_line(game, expected.format(dir=game.workdir))
                    self.assertIn(game.workdir, game.stderr)
                    self.assertFalse([f for f in os.listdir(game.workdir) if "core" in f])

    def test_damaged_music_patches(self):
        # The library reads patches.dat, beside the program, when the first tune plays; damaged,
        # it crashed there. The game checks it at start-up like its own files.
        with open(os.path.join(BUILD_DIR, "patches.dat"), "rb") as f:
            patches = f.read()
        folder = tempfile.mkdtemp(prefix="brondel-patches-")
        try:
            shutil.copy(os.path.join(BUILD_DIR, "brondel"), folder)
            with open(os.path.join(folder, "patches.dat"), "wb") as f:
                f.write(patches[:5000] + random.Random(5).randbytes(len(patches) - 5000))
            with Game(files={"cm.dat": setting_file(0)},
                      program=os.path.join(folder, "brondel")) as game:
                self.assert_one_line(
                    game, "patches.dat is damaged: its bytes differ from the game's own, in "
                    + folder)
        finally:
            shutil.rmtree(folder)


if __name__ == "__main__":
    unittest.main(verbosity=2)
