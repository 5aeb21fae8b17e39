#!/usr/bin/python3
"""End to end: the settings screen in the real window, what it plays, what it saves, and what a
restart makes of the saved choices."""

import array
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, picture, setting_file  # noqa: E402

LABEL_Y = (116, 205, 412)  # music, sound effects, leave
MUSIC_AT = (0, 163)
SOUND_AT = (150, 247)
NO_MUSIC = 4

# RMS in signed 16-bit units of the captured sound. Digital silence is exactly 0; the quietest
# stretch of any tune is far above the loud threshold.
SILENT = 2.0
AUDIBLE = 50.0
LISTEN = 1.0  # seconds of sound measured at a time
SETTLE = 0.4  # seconds for the tails of stopped notes to die away before measuring
RATE = 44100  # samples a second of the captured sound


def stored(value):
    """The bytes of cm.dat or so.dat holding a one-digit value, spelled out rather than encoded:
    the digit complemented, 99 filler bytes 0xFF, the line break."""
    return bytes([0xCF - value]) + b"\xff" * 99 + b"\n"


def settings_screen(item):
    """A predicate: the settings screen's labels with `item` highlighted and the others plain."""

    def shown(image):
        return all(image.matches("isettings[%d]" % (2 * i + (i == item)), 0, LABEL_Y[i])
                   for i in range(3))

    shown.__name__ = "the settings labels with item %d highlighted" % item
    return shown


def open_settings(game):
    game.wait_for_menu(0)
    for item in (1, 2, 3):
        game.press("Down")
        game.wait_for_menu(item)
    game.press("Return")
    game.wait_for(settings_screen(0))


def crossings(game, since=0, seconds=2.0):
    """Zero crossings per second of the left channel over `seconds` of captured sound, from the
    first sound after `since`. Each tune's melody and instruments give it a rate of its own,
    steady from one run to the next, whereas tunes differ by hundreds."""
    with open(game.audio_path, "rb") as f:
        f.seek(since)
        samples = array.array("H", f.read())
    left = [s - 32768 for s in samples[0:len(samples) // 2 * 2:2]]
    start = next((i for i, s in enumerate(left) if abs(s) > 200), len(left))
    left = left[start:start + int(RATE * seconds)]
    flips = sum(1 for a, b in zip(left, left[1:]) if (a < 0) != (b < 0))
    return flips * RATE / max(1, len(left))


def play_a_little(game):
    """Starts a game from the menu, drops stones until some have landed and turns one; returns
    the RMS of the sound from the start of the game on."""
    mark = game.audio_mark()
    game.press("Return")
    game.wait_for(play_screen)
    game.key_down("Down")
    time.sleep(3)
    game.key_up("Down")
    game.keys("Up", "Up")
    time.sleep(SETTLE)
    return game.audio_rms(mark)


def play_screen(image):
    # The right-hand margin of the play screen, where neither the well nor a counter is drawn.
    return image.matches(picture("background_play").crop(370, 0, 30, 500), 370, 0)


def loudness(game, seconds=LISTEN):
    time.sleep(SETTLE)
    mark = game.audio_mark()
    time.sleep(seconds)
    return game.audio_rms(mark)


class SettingsScreenTest(unittest.TestCase):
    def assertPlays(self, game, what):
        rms = loudness(game)
        self.assertGreater(rms, AUDIBLE, "%s: nothing heard (RMS %.1f)" % (what, rms))

    def assertSilent(self, game, what):
        rms = loudness(game)
        self.assertLess(rms, SILENT, "%s: sound heard (RMS %.1f)" % (what, rms))

    def test_choices_are_heard_at_once_saved_on_escape_and_kept_by_a_restart(self):
        files = {"cm.dat": setting_file(0), "so.dat": setting_file(1)}
        with Game(files=files) as game:
            open_settings(game)
            game.wait_for("settings_imusic[0]", *MUSIC_AT)
            game.wait_for("settings_isound[1]", *SOUND_AT)
            self.assertPlays(game, "track 0 at the start")

            # Right steps through every choice and back to track 0; then on to track 2, so that
            # the saved choice differs from what a missing file would give. Each tune starts
            # from its beginning when chosen, as it does at start-up.
            rate = {}
            for choice in (1, 2, 3, NO_MUSIC, 0, 1, 2):
                game.press("Right")
                mark = game.audio_mark()
                game.wait_for("settings_imusic[%d]" % choice, *MUSIC_AT)
                if choice in (0, 2) and choice not in rate:
                    time.sleep(2.5)
                    rate[choice] = crossings(game, mark)
                if choice == NO_MUSIC:
                    self.assertSilent(game, "no music")
                else:
                    self.assertPlays(game, "track %d" % choice)

            game.press("Down")
            game.wait_for(settings_screen(1))
            game.press("Right")
            game.wait_for("settings_isound[0]", *SOUND_AT)
            self.assertEqual(game.state("cm.dat"), setting_file(0), "saved before leaving")

            game.press("Escape")
            game.wait_for_menu(3)
            saved_music, saved_sound = game.state("cm.dat"), game.state("so.dat")
            self.assertEqual(saved_music, stored(2))
            self.assertEqual(saved_sound, stored(0))
            self.assertPlays(game, "track 2 after leaving the screen")
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

        with Game(files={"cm.dat": saved_music, "so.dat": saved_sound}) as game:
            game.wait_for_menu(0)
            self.assertPlays(game, "the saved track after a restart")
            heard = crossings(game)
            self.assertLess(abs(heard - rate[2]), abs(heard - rate[0]),
                            "after a restart the tune sounds like track 0, not the saved track 2 "
                            "(%.0f crossings a second; track 0 %.0f, track 2 %.0f)"
                            % (heard, rate[0], rate[2]))
            for item in (1, 2, 3):
                game.press("Down")
                game.wait_for_menu(item)
            game.press("Return")
            game.wait_for(settings_screen(0))
            self.assertTrue(game.shows("settings_imusic[2]", *MUSIC_AT))
            self.assertTrue(game.shows("settings_isound[0]", *SOUND_AT))
            # Every visit starts on the music item; Enter on the leave item saves and leaves too.
            game.press("Up")
            game.wait_for(settings_screen(2))
            game.press("space")
            time.sleep(0.3)
            self.assertTrue(settings_screen(2)(game.capture()), "space on the leave item left")
            game.press("Return")
            game.wait_for_menu(3)
            self.assertEqual(game.state("cm.dat"), stored(2))
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_no_music_and_no_effects_survive_a_restart(self):
        files = {"cm.dat": setting_file(3), "so.dat": setting_file(1)}
        with Game(files=files) as game:
            open_settings(game)
            for choice in (2, 1, 0, NO_MUSIC):
                game.press("Left")
                game.wait_for("settings_imusic[%d]" % choice, *MUSIC_AT)
            game.press("Down")
            game.wait_for(settings_screen(1))
            game.press("Return")
            game.wait_for("settings_isound[0]", *SOUND_AT)
            game.press("Escape")
            game.wait_for_menu(3)
            saved_music, saved_sound = game.state("cm.dat"), game.state("so.dat")
            self.assertEqual(saved_music, stored(NO_MUSIC))
            self.assertEqual(saved_sound, stored(0))
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

        # A missing cm.dat would play track 0, so silence shows the file was read.
        with Game(files={"cm.dat": saved_music, "so.dat": saved_sound}) as game:
            game.wait_for_menu(0)
            self.assertSilent(game, "no music after a restart")
            rms = play_a_little(game)
            self.assertLess(rms, SILENT, "effects heard in a game with the sound off (RMS %.1f)"
                            % rms)

    def test_a_game_with_the_sound_on_is_heard(self):
        # The counterpart of the silent game above: without it, silence could mean the game
        # never plays its effects at all.
        with Game(files={"cm.dat": stored(NO_MUSIC), "so.dat": stored(1)}) as game:
            game.wait_for_menu(0)
            self.assertSilent(game, "no music")
            rms = play_a_little(game)
            self.assertGreater(rms, AUDIBLE, "no effects heard in a game (RMS %.1f)" % rms)

    def test_closing_the_window_saves_like_leaving(self):
        with Game(files={"cm.dat": None, "so.dat": None}) as game:
            open_settings(game)
            game.press("Right")
            game.wait_for("settings_imusic[1]", *MUSIC_AT)
            game.close_window()
            self.assertEqual(game.wait_exit(), 0)
            self.assertEqual(game.state("cm.dat"), stored(1))
            self.assertEqual(game.state("so.dat"), stored(1), "a first run has the effects on")

    def test_a_first_run_stores_the_defaults_and_a_file_that_exists_keeps_its_value(self):
        # What start-up leaves on disk before the settings screen has stored anything, and what
        # the screen then shows. An empty so.dat is there, so it reads as off, as before.
        cases = [
            ("no files", {"cm.dat": None, "so.dat": None}, 0, 1, stored(0), stored(1)),
            ("no so.dat", {"cm.dat": stored(NO_MUSIC), "so.dat": None},
             NO_MUSIC, 1, stored(NO_MUSIC), stored(1)),
            ("empty so.dat", {"cm.dat": None, "so.dat": b""}, 0, 0, stored(0), b""),
        ]
        for what, files, music, sound, cm_dat, so_dat in cases:
            with self.subTest(what), Game(files=files) as game:
                open_settings(game)
                game.wait_for("settings_imusic[%d]" % music, *MUSIC_AT)
                game.wait_for("settings_isound[%d]" % sound, *SOUND_AT)
                self.assertEqual(game.state("cm.dat"), cm_dat)
                self.assertEqual(game.state("so.dat"), so_dat)

    def test_a_first_run_that_cannot_store_the_defaults_says_so_and_plays_them(self):
        # A folder the player may not write to: nothing can be created, not even the table.
        with Game(files={"cm.dat": None, "so.dat": None}, as_player=True,
                  prepare=lambda workdir: os.chmod(workdir, 0o555)) as game:
            game.wait_for(lambda image: image.pixel(17, 250) == (90, 101, 173), timeout=15)
            game.press("space")
            open_settings(game)
            game.wait_for("settings_imusic[0]", *MUSIC_AT)
            game.wait_for("settings_isound[1]", *SOUND_AT)
            self.assertIsNone(game.state("cm.dat"))
            self.assertIsNone(game.state("so.dat"))


if __name__ == "__main__":
    unittest.main()
