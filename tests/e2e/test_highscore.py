#!/usr/bin/python3
"""End to end: the highscore table in the real window: a result that enters it, the name entry,
the table screen, the best score on the play screen, the table that comes with the game, and a
damaged file."""

import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, picture, setting_file  # noqa: E402

QUIET = {"cm.dat": setting_file(4), "so.dat": setting_file(0)}
PANEL_FRAME = (90, 101, 173)
TABLE_TOP, ROW_STEP = 96, 23  # row r of the table screen has its top at 96 + 23 r
NAME_X, SCORE_X, LINES_X = 24, 173, 300
ENTRY_X, ENTRY_Y = 135, 195  # the first letter of the name entry


def digit_glyphs():
    """(x, width) of each digit of font_highscore_09, from the game's own table."""
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "base", "brondel.h")) as f:
        table = re.search(r"kDigitGlyphs\[10\] = \{(.*?)\};", f.read(), re.S).group(1)
    return [(int(x), int(w)) for x, w in re.findall(r"\{(\d+),\s*(\d+)\}", table)]


def field(text, width=100):
    return bytes(255 - b for b in str(text).encode().ljust(width, b"\0")) + b"\n"


def wrap32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v >= 1 << 31 else v


def check_value(rows):
    scores = [r[1] for r in rows] + [0] * (14 - len(rows))
    lines = [r[2] for r in rows] + [0] * (14 - len(rows))
    total_lines, l2 = wrap32(sum(lines)), lines[1]
    remainder = 0 if l2 in (0, -1) else int(abs(total_lines) % abs(l2)) * (-1 if total_lines < 0
                                                                            else 1)
    return wrap32(remainder + sum(scores) + scores[0] * l2)


def table_file(rows, check=None):
    """highscore.dat for 14 (name, score, lines) rows, with their check value unless given."""
    body = b"".join(field(n) + field(s) + field(l) for n, s, l in rows)
    return body + field(check_value(rows) if check is None else check, 255)


def read_table(data):
    """The (name, score, lines) rows and the check value of a file the game wrote."""
    lines = data.split(b"\n")

    def text(line):
        return bytes(255 - b for b in line).rstrip(b"\0").decode()

    rows = [(text(lines[3 * k]), int(text(lines[3 * k + 1])), int(text(lines[3 * k + 2])))
            for k in range(14)]
    return rows, int(text(lines[42]))


def play_screen(image):
    # The right-hand margin of the play screen, where neither the well nor a counter is drawn.
    return image.matches(picture("background_play").crop(370, 0, 30, 500), 370, 0)


def letter(c):
    n = ord(c) - ord("a")
    return picture("cbmpaz_18px").crop(20 * n, 0, 20, 22)


def name_entry_shows(name):
    def shown(image):
        return all(image.matches(letter(c), ENTRY_X + 20 * k, ENTRY_Y)
                   for k, c in enumerate(name))

    shown.__name__ = "the name %r in the name entry" % name
    return shown


def table_row_shows(rank, name, score, lines):
    """A predicate: rank (1..14) shows name, score and lines on the highscore screen."""
    glyphs = digit_glyphs()
    y = TABLE_TOP + ROW_STEP * (rank - 1)

    def number_at(image, value, x):
        for d in str(value):
            gx, width = glyphs[int(d)]
            if not image.matches(picture("font_highscore_09").crop(gx, 0, width, 20), x, y):
                return False
            x += width
        return True

    def shown(image):
        return (all(image.matches(letter(c), NAME_X + 20 * k, y) for k, c in enumerate(name))
                and number_at(image, score, SCORE_X) and number_at(image, lines, LINES_X))

    shown.__name__ = "rank %d: %s %d %d" % (rank, name, score, lines)
    return shown


def best_score_shows(score):
    def shown(image):
        strip = picture("erasbmp09_18px")
        return play_screen(image) and all(
            image.matches(strip.crop(15 * int(d), 0, 15, 20), 30 + 15 * k, 227)
            for k, d in enumerate(str(score)))

    shown.__name__ = "the best score %d on the play screen" % score
    return shown


def panel_shown(image):
    """A panel of the game's: its frame down both sides at the middle of the picture."""
    def near(rgb):
        return all(abs(a - b) <= 12 for a, b in zip(rgb, PANEL_FRAME))
    return near(image.pixel(16, 250)) and near(image.pixel(383, 250))


def open_highscores(game, from_item=0):
    for item in range(from_item + 1, 2):
        game.press("Down")
        game.wait_for_menu(item)
    game.press("Return")


def wait_for_table(game, last_row_shown):
    """Waits until the table screen takes keys: keys pressed while the rows still appear are
    dropped, and the last row is followed by the same pause as the others."""
    game.wait_for(last_row_shown)
    time.sleep(0.3)


def short_game(game, drop_seconds=0):
    """From the menu, plays a game that only drops stones for a while, and leaves it."""
    game.press("Return")
    game.wait_for(play_screen)
    if drop_seconds:
        game.key_down("Down")
        time.sleep(drop_seconds)
        game.key_up("Down")
    game.press("Escape", hold=0.2)


class HighscoreTest(unittest.TestCase):
    def test_a_result_that_enters_is_named_stored_and_shown_at_its_rank(self):
        # Ranks 4 to 14 hold 0 points, so any game enters, at rank 4 with points, as a tie
        # above the old rank 4 without.
        rows = [("ann", 90000, 80), ("bob", 70000, 60), ("cy", 50000, 40)]
        rows += [("zz" + chr(ord("a") + k), 0, 0) for k in range(11)]
        with Game(files=dict(QUIET, **{"highscore.dat": table_file(rows)})) as game:
            game.wait_for_menu(0)
            short_game(game, drop_seconds=2)
            game.wait_for("background_highscore_type")
            game.type_text("Zoey")
            game.wait_for(name_entry_shows("zoey"))
            game.press("BackSpace")
            game.wait_for(lambda image: image.matches(
                picture("background_highscore_type").crop(115, 195, 20, 22), ENTRY_X + 60,
                ENTRY_Y))
            game.type_text("a")
            game.wait_for(name_entry_shows("zoea"))
            game.press("Return")
            game.wait_for_menu(0)

            stored, check = read_table(game.state("highscore.dat"))
            self.assertEqual(check, check_value(stored))
            name, score, lines = stored[3]
            self.assertEqual(name, "zoea")
            self.assertGreater(score, 0, "two seconds of dropping earn points")
            self.assertEqual(stored[:3], rows[:3])
            self.assertEqual(stored[4:], rows[3:13], "the rest a rank lower, the last gone")

            open_highscores(game)
            game.wait_for(table_row_shows(4, "zoea", score, lines))
            wait_for_table(game, table_row_shows(14, "zzj", 0, 0))
            game.press("q")
            game.wait_for_menu(1)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_the_shipped_table_comes_back_and_gives_the_best_score(self):
        # No highscore.dat: the game writes the table that comes with it, whose rank 1 is the
        # best score of a new game. A game of no points does not enter it.
        with Game(files=dict(QUIET, **{"highscore.dat": None})) as game:
            game.wait_for_menu(0)
            rows, check = read_table(game.state("highscore.dat"))
            self.assertEqual(check, check_value(rows))
            self.assertGreater(rows[1][2], 0, "rank 2's line count divides")
            game.press("Return")
            game.wait_for(best_score_shows(rows[0][1]))
            game.press("Escape", hold=0.2)
            game.wait_for_menu(0)
            self.assertEqual(read_table(game.state("highscore.dat")), (rows, check))
            open_highscores(game)
            game.wait_for(table_row_shows(1, rows[0][0], rows[0][1], rows[0][2]))
            wait_for_table(game, table_row_shows(14, rows[13][0], rows[13][1], rows[13][2]))
            game.press("Escape")
            game.wait_for_menu(1)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_a_damaged_file_is_reported_in_the_window_and_set_aside_after_a_game(self):
        rows = [("p" + chr(ord("a") + k), 1000 - 50 * k, 30 - 2 * k) for k in range(14)]
        damaged = table_file(rows, check=37465)  # the true check value is 37464
        with Game(files=dict(QUIET, **{"highscore.dat": damaged})) as game:
            game.wait_for_menu(0)
            # The table screen reports it in a panel, then shows the table all the same.
            open_highscores(game)
            game.wait_for(panel_shown)
            game.press("space")
            wait_for_table(game, table_row_shows(14, "pn", 350, 4))
            game.press("space")
            game.wait_for_menu(1)
            self.assertEqual(game.state("highscore.dat"), damaged, "only reported")
            game.press("Up")
            game.wait_for_menu(0)
            # After a game: the table goes aside byte for byte, the panel says where, and the
            # shipped table takes its place; a game of 0 points does not enter it.
            short_game(game)
            game.wait_for(panel_shown)
            self.assertEqual(game.state("highscore.dat.damaged"), damaged)
            shipped, check = read_table(game.state("highscore.dat"))
            self.assertEqual(check, check_value(shipped))
            game.press("space")
            game.wait_for_menu(0)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_closing_the_window_in_the_name_entry_keeps_the_result(self):
        rows = [("r" + chr(ord("a") + k), 0, 0) for k in range(14)]
        with Game(files=dict(QUIET, **{"highscore.dat": table_file(rows)})) as game:
            game.wait_for_menu(0)
            short_game(game)
            game.wait_for("background_highscore_type")
            game.type_text("kim")
            game.wait_for(name_entry_shows("kim"))
            game.close_window()
            self.assertEqual(game.wait_exit(), 0)
            stored, check = read_table(game.state("highscore.dat"))
            self.assertEqual(check, check_value(stored))
            self.assertEqual(stored[0], ("kim", 0, 0), "a tie goes above the older entries")


if __name__ == "__main__":
    unittest.main()
