#!/usr/bin/python3
"""End to end: the player's own play keys and repeat delay, from the keys file and from the
Controls screen, and the volumes of the music and the effects as the captured sound has them."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, picture, setting_file  # noqa: E402
from test_input import start_game, stone_offset  # noqa: E402
from test_panels import notice_shown  # noqa: E402
from test_play import SEED, loudest, play_screen, stones  # noqa: E402
from test_settings import (AUDIBLE, SILENT, NO_MUSIC, loudness, open_settings,  # noqa: E402
                           settings_screen)

KEYS = ".config/brondel/keys"
VOLUME = ".config/brondel/volume"
QUIET = {"cm.dat": setting_file(NO_MUSIC), "so.dat": setting_file(0)}

# The Controls screen's items at (0, y), and where an action's two key cells and the messages go.
CONTROLS_Y = (84, 118, 152, 186, 220, 254, 288, 334, 374)
CELL_X, CELL_TOP, CELL_W, CELL_H = (180, 282), 4, 98, 26
MESSAGE_Y, MESSAGE_H = 420, 26
SCANCODE = {"a": 1, "Shift_L": 115, "none": 0}  # the library's KEY_A and KEY_LSHIFT
FIRST_KEY, SECOND_KEY, REFUSED = 1, 7, 8  # messages: + the action, -, + the action with the key
HINT_BAND = (0, 462, 400, 26)  # below the well, where the game writes the play keys' hint


def controls_item(item):
    # The label's part of the row: the key cells are drawn over the rest.
    def shown(image):
        label = picture("icontrols[%d]" % (2 * item + 1)).crop(0, 0, 180, 28)
        return image.matches(label, 0, CONTROLS_Y[item])

    shown.__name__ = "the Controls screen with item %d highlighted" % item
    return shown


def key_cell(action, slot, key):
    def shown(image):
        cell = picture("controls_keys").crop(0, CELL_H * SCANCODE[key], CELL_W, CELL_H)
        return image.matches(cell, CELL_X[slot], CONTROLS_Y[action] + CELL_TOP)

    shown.__name__ = "key %s in cell %d of action %d" % (key, slot, action)
    return shown


def message(m):
    def shown(image):
        return image.matches(picture("controls_messages").crop(0, MESSAGE_H * m, 400, MESSAGE_H),
                             0, MESSAGE_Y)

    shown.__name__ = "message %d" % m
    return shown


def column(game, kind, colour):
    offset = stone_offset(game.capture(), kind, colour)
    if offset is None:
        raise AssertionError("the first stone is not found")
    return offset[0]


class ControlsTest(unittest.TestCase):
    def moved(self, game, key, hold):
        """Columns the first stone moved while key was held for hold seconds."""
        kind, colour = stones(SEED, 1)[0]
        before = column(game, kind, colour)
        game.press(key, hold)
        # Longer than a window after the release, so the last move has been drawn.
        time.sleep(0.25)
        return column(game, kind, colour) - before

    def test_keys_of_the_file_move_the_stone_and_repeat_after_the_chosen_delay(self):
        keys = b"# a left hand's keys\nleft a\nright d\ndelay 400\n"
        with Game(files=QUIET, faketime=SEED, home_files={KEYS: keys}) as game:
            start_game(game)
            self.assertEqual(self.moved(game, "a", 0.06), -1, "a tap of the bound key")
            self.assertEqual(self.moved(game, "d", 0.06), 1, "a tap of the other bound key")
            self.assertEqual(self.moved(game, "Left", 0.06), 0, "the unbound design key")
            self.assertEqual(self.moved(game, "Right", 0.3), 0, "the unbound design key, held")
            # Held 300 ms: past the game's own 183 ms, so its delay would have repeated twice.
            self.assertEqual(self.moved(game, "d", 0.3), 1, "held for less than the delay")
            # Held 800 ms: one move, the 400 ms delay, then one a window (67 ms) up to the wall.
            self.assertLessEqual(self.moved(game, "a", 0.8), -4, "held past the delay")
            # The actions the file leaves out keep the design's keys.
            game.press("Escape")
            game.wait_for_menu(0)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_a_damaged_keys_file_is_told_once_and_its_sound_lines_used(self):
        keys = b"left a\njump space\nright a d\n"
        with Game(files=QUIET, faketime=SEED, home_files={KEYS: keys}) as game:
            # The panel that tells what was set aside comes before the menu; a key goes on.
            game.wait_for(notice_shown, timeout=15)
            game.press("Return")
            start_game(game)
            self.assertEqual(self.moved(game, "a", 0.06), -1, "the line that makes sense")
            self.assertEqual(self.moved(game, "d", 0.06), 1, "the key that was not bound twice")
            self.assertEqual(self.moved(game, "Right", 0.06), 0, "right has the file's key")
            game.press("Escape")
            game.wait_for_menu(0)

    def test_the_controls_screen_binds_a_key_refuses_one_bound_elsewhere_and_keeps_them(self):
        with Game(files=QUIET, faketime=SEED) as game:
            open_settings(game)
            for _ in range(4):
                game.press("Down")
            game.press("Return")
            game.wait_for(controls_item(0))
            game.wait_for(key_cell(0, 1, "none"))
            # Left takes "a", and Shift as its second key: a key with no character counts too.
            game.press("Return")
            game.wait_for(message(FIRST_KEY + 0))
            game.press("a")
            game.wait_for(message(SECOND_KEY))
            game.wait_for(key_cell(0, 1, "none"))
            game.press("Shift_L")
            game.wait_for(key_cell(0, 0, "a"))
            game.wait_for(key_cell(0, 1, "Shift_L"))
            game.wait_for(controls_item(0))
            # Right takes "d" alone: Escape after the first key.
            game.press("Down")
            game.wait_for(controls_item(1))
            game.press("Return")
            game.wait_for(message(FIRST_KEY + 1))
            game.press("d")
            game.wait_for(message(SECOND_KEY))
            game.press("Escape")
            game.wait_for(message(0))
            # Drop may not have "a" too: refused with a word, its key left as it was.
            game.keys("Down", "Down")
            game.wait_for(controls_item(3))
            game.press("Return")
            game.wait_for(message(FIRST_KEY + 3))
            game.press("a")
            game.wait_for(message(REFUSED + 0))
            self.assertIsNone(game.state("../home/" + KEYS), "kept before leaving")
            game.press("Escape")
            game.wait_for(settings_screen(-1))
            game.press("Escape")
            game.wait_for_menu(3)
            self.assertEqual(game.state("../home/" + KEYS).split(b"\n")[1:5],
                             [b"left a shift_l", b"right d", b"turn up space", b"drop down"])

            game.keys("Up", "Up", "Up")
            game.wait_for_menu(0)
            game.press("Return")
            game.wait_for(play_screen, timeout=5)
            time.sleep(0.3)
            self.assertEqual(self.moved(game, "a", 0.06), -1, "the key bound on the screen")
            self.assertEqual(self.moved(game, "Shift_L", 0.06), -1, "its second key")
            self.assertEqual(self.moved(game, "d", 0.06), 1, "Right's key")
            self.assertEqual(self.moved(game, "Left", 0.06), 0, "the key it replaced")
            game.press("Escape")
            game.wait_for_menu(0)

    def test_the_play_screens_hint_names_the_keys_bound_on_the_controls_screen(self):
        def hint(game):
            return game.capture().crop(*HINT_BAND)

        with Game(files=QUIET, faketime=SEED, home_files={KEYS: b"turn w\n"}) as game:
            start_game(game)
            from_file = hint(game)
        with Game(files=QUIET, faketime=SEED) as game:
            start_game(game)
            design = hint(game)
            self.assertFalse(design.matches(picture("background_play").crop(*HINT_BAND), 0, 0),
                             "the band of the picture is blank, and the game writes the hint")
            self.assertFalse(from_file.matches(design, 0, 0), "another key, another hint")
            game.press("Escape")
            game.wait_for_menu(0)
            open_settings(game)
            for _ in range(4):
                game.press("Down")
            game.press("Return")
            game.wait_for(controls_item(0))
            game.keys("Down", "Down")
            game.wait_for(controls_item(2))
            game.press("Return")
            game.wait_for(message(FIRST_KEY + 2))
            game.press("w")
            game.wait_for(message(SECOND_KEY))
            game.press("Escape")
            game.wait_for(message(0))
            game.press("Escape")
            game.wait_for(settings_screen(-1))
            game.press("Escape")
            game.wait_for_menu(3)
            game.keys("Up", "Up", "Up")
            game.wait_for_menu(0)
            game.press("Return")
            game.wait_for(play_screen, timeout=5)
            self.assertTrue(hint(game).matches(from_file, 0, 0),
                            "the hint names the key just bound, as the keys file's")
            game.press("Escape")
            game.wait_for_menu(0)


class VolumeTest(unittest.TestCase):
    def test_the_music_is_softer_a_step_down_and_silent_at_off(self):
        with Game(files={"cm.dat": setting_file(0), "so.dat": setting_file(0)}) as game:
            open_settings(game)
            game.keys("Down", "Down")
            heard = {4: loudness(game, 3.0)}
            for step in (3, 2, 1, 0):
                game.press("Left")
                heard[step] = loudness(game, 3.0)
            print("music RMS by step: %s" % heard, file=sys.stderr)
            # A tune's loudness wanders from bar to bar, so only the halvings are compared.
            self.assertGreater(heard[4], 1.4 * heard[2], heard)
            self.assertGreater(heard[2], 1.4 * heard[1], heard)
            self.assertGreater(heard[1], AUDIBLE, heard)
            self.assertLess(heard[0], SILENT, heard)
            game.press("Right")
            self.assertGreater(loudness(game), AUDIBLE, "the music came back a step up")
            game.press("Escape")
            game.wait_for_menu(3)
            self.assertEqual(game.state("../home/" + VOLUME).splitlines()[1:],
                             [b"music 1", b"effects 4"])

    def start_sound(self, home_files):
        """The loudest tenth of a second of the sound that opens a game."""
        with Game(files={"cm.dat": setting_file(NO_MUSIC), "so.dat": setting_file(1)},
                  faketime=SEED, home_files=home_files) as game:
            game.wait_for_menu(0)
            mark = game.audio_mark()
            game.press("Return")
            game.wait_for(play_screen)
            time.sleep(0.6)
            heard = loudest(game, mark)
            game.press("Escape")
            game.wait_for_menu(0)
            return heard

    def test_the_effects_are_as_loud_as_their_step(self):
        full = self.start_sound({})
        half = self.start_sound({VOLUME: b"effects 2\n"})
        quarter = self.start_sound({VOLUME: b"effects 1\n"})
        print("effects RMS: full %.0f, half %.0f, quarter %.0f" % (full, half, quarter),
              file=sys.stderr)
        self.assertGreater(quarter, AUDIBLE)
        # Halving the amplitude halves the RMS, but the loudest tenth of a second is caught at a
        # moment that differs from run to run (0.49 and 0.59 of full have been heard for half), so
        # each step down is only required to be clearly softer, as for the music.
        self.assertGreater(full, 1.4 * half, (full, half, quarter))
        self.assertGreater(half, 1.4 * quarter, (full, half, quarter))

    def test_effects_0_in_the_file_is_the_switch_at_off(self):
        # Told nothing (start_sound waits for the menu, which a panel would cover) and silent.
        off = self.start_sound({VOLUME: b"music 4\neffects 0\n"})
        self.assertLess(off, SILENT)


if __name__ == "__main__":
    unittest.main()
