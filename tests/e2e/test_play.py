#!/usr/bin/python3
"""End to end: games in the real window. time(NULL) is pinned, so the game's generator is seeded
with a known value and the stones, their colours and the game-over pattern are known: this test
draws them from the same C library the game uses."""

import array
import ctypes
import ctypes.util
import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, picture, setting_file  # noqa: E402
from test_panels import LARGE_SCREEN, pause_shown  # noqa: E402

SEED = 1767225600  # 2026-01-01 00:00:00 UTC
NO_MUSIC = setting_file(4)

# Where each kind starts, in rotation 0: its four cells (x, y) of the well.
START_CELLS = {
    0: [(5, 2), (4, 2), (3, 2), (6, 2)],
    1: [(4, 3), (5, 3), (4, 2), (5, 2)],
    2: [(4, 3), (3, 3), (4, 2), (5, 2)],
    3: [(4, 3), (5, 3), (3, 2), (4, 2)],
    4: [(4, 3), (3, 3), (4, 2), (5, 3)],
    5: [(5, 3), (4, 2), (5, 2), (3, 2)],
    6: [(3, 3), (3, 2), (4, 2), (5, 2)],
}
# The preview's blocks, top-left corners on the screen, for each kind.
PREVIEW_CORNERS = {
    0: [(74, 79), (54, 79), (34, 79), (94, 79)],
    1: [(54, 89), (74, 89), (54, 69), (74, 69)],
    2: [(64, 89), (44, 89), (64, 69), (84, 69)],
    3: [(64, 89), (84, 89), (44, 69), (64, 69)],
    4: [(64, 89), (44, 89), (64, 69), (84, 89)],
    5: [(84, 89), (64, 69), (84, 69), (44, 69)],
    6: [(44, 89), (44, 69), (64, 69), (84, 69)],
}
GAME_OVER_AT = (147, 155)
GAME_OVER_SOURCES = [(0, 0), (238, 0), (0, 171), (238, 171)]

SILENT = 2.0
AUDIBLE = 50.0
RATE = 44100


def generator(seed):
    """rand() of the game's C library, seeded as the game seeds it."""
    libc = ctypes.CDLL(ctypes.util.find_library("c"))
    libc.srand.argtypes = [ctypes.c_uint]
    libc.srand(seed)
    return libc.rand


def stones(seed, count):
    """The first `count` stones of a game as (kind, colour): the falling one, then the previews."""
    rand = generator(seed)
    return [(rand() % 7, rand() % 5) for _ in range(count)]


def lost_colours(seed):
    """The colour the game-over animation gives each visible cell (x, y), and its pattern."""
    pattern = generator(seed)() % 4
    colours = {}
    if pattern in (0, 1, 2):
        cycle = [[1, 2, 3, 4, 0], [1, 2, 3, 0], [2, 3, 4, 0]][pattern]
        rows = range(2, 22) if pattern == 1 else range(21, 1, -1)
        n = 0
        for y in rows:
            for x in range(10):
                colours[(x, y)] = cycle[n % len(cycle)]
                n += 1
    else:
        for s in range(30):
            for x in range(min(s + 1, 10)):
                if 21 - s + x >= 2:
                    colours[(x, 21 - s + x)] = [1, 2, 3, 4, 0][s % 5]
    return colours, pattern


def block(colour):
    return picture("blocks").crop(20 * colour, 0, 20, 20)


def cell_at(x, y):
    return 166 + 20 * x, 9 + 20 * y


def shows_block(image, colour, x, y):
    return image.matches(block(colour), *cell_at(x, y))


def cell_is_empty(image, x, y):
    sx, sy = cell_at(x, y)
    return image.matches(picture("background_play").crop(sx, sy, 20, 20), sx, sy)


def digit_at(image, x, y):
    """The digit glyph shown in the 15 x 20 cell at (x, y), or None."""
    strip = picture("erasbmp09_18px")
    for d in range(10):
        if image.matches(strip.crop(15 * d, 0, 15, 20), x, y):
            return d
    return None


def number_at(image, x, y):
    """A left-aligned counter (score or lines) read digit by digit from x."""
    digits = ""
    while True:
        d = digit_at(image, x + 15 * len(digits), y)
        if d is None:
            return int(digits) if digits else None
        digits += str(d)


def shown_time(image):
    """The play time as (minutes, seconds), for times under ten minutes."""
    return digit_at(image, 64, 377), (digit_at(image, 84, 377), digit_at(image, 99, 377))


def in_seconds(shown):
    minutes, (tens, units) = shown
    return 60 * minutes + 10 * tens + units


def shows_stone(image, kind, colour, drop=0):
    return all(shows_block(image, colour, x, y + drop) for x, y in START_CELLS[kind])


def play_screen(image):
    # The right-hand margin of the play screen, where neither the well nor a counter is drawn.
    return image.matches(picture("background_play").crop(370, 0, 30, 500), 370, 0)


def loudest(game, since):
    """The highest RMS of any tenth of a second of the sound captured since the mark."""
    with open(game.audio_path, "rb") as f:
        f.seek(since)
        samples = array.array("H", f.read())
    chunk = RATE // 10 * 2
    best = 0.0
    for start in range(0, len(samples) - chunk + 1, chunk):
        part = samples[start:start + chunk]
        best = max(best, (sum((s - 32768) ** 2 for s in part) / len(part)) ** 0.5)
    return best


class PlayTest(unittest.TestCase):
    def start_game(self, game):
        game.wait_for_menu(0)
        game.press("Return")

    def test_a_game_starts_drawn_pauses_on_p_resumes_on_any_key_and_escape_leaves(self):
        (kind, colour), (next_kind, next_colour) = stones(SEED, 2)
        with Game(files={"cm.dat": NO_MUSIC}, faketime=SEED) as game:
            self.start_game(game)
            # P down as the game starts: the first pass pauses, before the first fall or second.
            game.key_down("p")
            time.sleep(0.3)
            game.key_up("p")

            def preview_blocks(image):
                """How many of the next stone's blocks the preview shows at full light."""
                return sum(image.matches(block(next_colour), x, y)
                           for x, y in PREVIEW_CORNERS[next_kind])

            # The stone lies under the pause's panel, and the preview is dimmed with the well; the
            # counters and clock show.
            def started(image):
                return (play_screen(image) and pause_shown(image) and preview_blocks(image) == 0
                        and number_at(image, 30, 277) == 0 and number_at(image, 30, 328) == 0
                        and digit_at(image, 76, 173) == 1 and shown_time(image) == (0, (0, 1)))

            game.wait_for(started, timeout=5)
            time.sleep(1.5)
            self.assertTrue(started(game.capture()), "the clock moved during the pause")

            game.press("a")

            def moving(image):
                return (not pause_shown(image) and not shows_stone(image, kind, colour)
                        and preview_blocks(image) == 4 and shown_time(image) != (0, (0, 1)))

            image = game.wait_for(moving, timeout=5)
            # The ticks of the pause are not made up for: the clock goes on from 0:01.
            self.assertEqual(shown_time(image), (0, (0, 2)))
            game.press("Escape")
            game.wait_for_menu(0)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_down_scores_a_point_a_row_and_lands_without_one(self):
        (kind, colour), (next_kind, next_colour) = stones(SEED, 2)
        # The first stone drops from its start to the floor, row by row.
        rows = 21 - max(y for _, y in START_CELLS[kind])
        with Game(files={"cm.dat": NO_MUSIC}, faketime=SEED) as game:
            self.start_game(game)
            game.key_down("Down")
            # Under load an automatic fall can come before the held key is seen; every row after
            # that is Down's. Part of the way down, the rows the first stone went without a point
            # are its depth less the score.
            def partway(image):
                return [d for d in range(1, rows) if shows_stone(image, kind, colour, d)]
            image = game.wait_for(partway, timeout=5)
            fell = partway(image)[0] - number_at(image, 30, 277)
            self.assertIn(fell, (0, 1), "rows went down without a point while Down was held")
            # Long enough to land the first stone and drop the next one part of the way.
            time.sleep(rows / 15 + 0.6)
            # P while Down is held pauses the game, so no automatic fall comes in between.
            game.press("p")
            game.key_up("Down")
            game.wait_for(pause_shown, timeout=5)
            # The well lies under the pause's panel: a key ends the pause and puts it back as it
            # was, well within the next fall's 0.87 s.
            game.press("a")
            image = game.wait_for(lambda image: not pause_shown(image), timeout=5)
            self.assertTrue(shows_stone(image, kind, colour, rows), "first stone not on the floor")
            drops = [d for d in range(0, 19) if shows_stone(image, next_kind, next_colour, d)]
            self.assertEqual(len(drops), 1, "the second stone is not where it can be found")
            # The second stone, too, may take one automatic fall before the held key moves it
            # under load (seen in a fresh Debian root); a Down that scored nothing would leave
            # the score near 0.
            down_rows = rows + drops[0] - fell
            self.assertIn(number_at(image, 30, 277), (down_rows - 1, down_rows))
            game.press("Escape")
            game.wait_for_menu(0)

    def test_a_lost_game_fills_the_well_shows_game_over_and_waits_for_a_key(self):
        colours, pattern = lost_colours(SEED)
        sx, sy = GAME_OVER_SOURCES[pattern]
        game_over = picture("game_over").crop(sx, sy, 238, 171)
        with Game(files={"cm.dat": NO_MUSIC}, faketime=SEED) as game:
            self.start_game(game)
            game.key_down("Down")

            # Every stone drops straight down in the middle until one finds no room. A full top
            # or bottom row is never seen in play: it is the animation starting.
            def filling(image):
                return any(all(not cell_is_empty(image, x, y) for x in range(10)) for y in (2, 21))

            game.wait_for(filling, timeout=60)
            # Released before the animation ends: a repeat of the held key would end the wait.
            game.key_up("Down")
            def showing_game_over(image):
                return image.matches(game_over, *GAME_OVER_AT)

            image = game.wait_for(showing_game_over, timeout=5)
            # The rows above and below the picture show the pattern's colours.
            for y in list(range(2, 7)) + list(range(16, 22)):
                for x in range(10):
                    self.assertTrue(shows_block(image, colours[(x, y)], x, y),
                                    "pattern %d: cell (%d, %d)" % (pattern, x, y))
            time.sleep(1.0)
            self.assertTrue(showing_game_over(game.capture()), "did not wait for a key")
            game.press("a")
            game.wait_for(lambda image: not showing_game_over(image))

    def play_with_sound(self, so_dat):
        """Starts a game, turns the stone and drops it to the floor; the loudest tenth of a
        second heard at the start, after the turn and at the landing."""
        with Game(files={"cm.dat": NO_MUSIC, "so.dat": setting_file(so_dat)},
                  faketime=SEED) as game:
            game.wait_for_menu(0)
            heard = []
            mark = game.audio_mark()
            game.press("Return")
            game.wait_for(play_screen)
            time.sleep(0.6)
            heard.append(loudest(game, mark))
            mark = game.audio_mark()
            game.press("Up")
            time.sleep(0.6)
            heard.append(loudest(game, mark))
            mark = game.audio_mark()
            game.key_down("Down")
            time.sleep(1.6)
            game.key_up("Down")
            time.sleep(0.3)
            heard.append(loudest(game, mark))
            game.press("Escape")
            game.wait_for_menu(0)
            return heard

    def test_start_turn_and_landing_sound_only_with_sound_effects_on(self):
        self.assertNotEqual(stones(SEED, 1)[0][0], 1, "the square would turn in silence")
        for what, rms in zip(("start", "turn", "landing"), self.play_with_sound(1)):
            self.assertGreater(rms, AUDIBLE, "%s not heard" % what)
        for what, rms in zip(("start", "turn", "landing"), self.play_with_sound(0)):
            self.assertLess(rms, SILENT, "%s heard with the effects off" % what)

    def test_a_stopped_game_is_paused_when_it_goes_on_and_plays_nothing_it_missed(self):
        kind, colour = stones(SEED, 1)[0]
        # The left-hand column below the next stone's box (which the pause dims): the counters
        # and the clock.
        side = (0, 120, 150, 380)
        for scale in (1, 2):
            with self.subTest(scale=scale), Game(files={"cm.dat": NO_MUSIC}, faketime=SEED,
                                                 screen=LARGE_SCREEN,
                                                 env={"BRONDEL_SCALE": str(scale)}) as game:
                self.start_game(game)
                game.wait_for(lambda image: play_screen(image)
                              and shown_time(image) >= (0, (0, 2)), timeout=5)
                # Read once stopped: what the window shows then is the game as the stop left it.
                game.signal(signal.SIGSTOP)
                time.sleep(0.2)
                before = game.capture()
                drop = [d for d in range(19) if shows_stone(before, kind, colour, d)]
                self.assertEqual(len(drop), 1, "the first stone is not where it can be found")
                clock = shown_time(before)
                # Played, these 6 s would drop the stone about seven rows and add 6 s to the clock.
                time.sleep(6)
                game.signal(signal.SIGCONT)
                paused = game.wait_for(pause_shown, timeout=5)
                self.assertTrue(paused.matches(before.crop(*side), side[0], side[1]),
                                "the counters or the clock moved for the stop")
                time.sleep(1.0)
                self.assertTrue(game.capture().matches(paused, 0, 0), "the pause did not hold")

                pressed = time.monotonic()
                game.press("a")
                image = game.wait_for(lambda image: not pause_shown(image), timeout=5)
                # The well and the clock as the stop left them, but for what the time since the
                # key has made of them: a fall each 0.87 s, the first maybe due at once, and a
                # second of the clock.
                played = time.monotonic() - pressed
                falls = 1 + int(played / (208 / 240))
                self.assertTrue(any(shows_stone(image, kind, colour, drop[0] + d)
                                    for d in range(falls + 1)), "the stone moved for the stop")
                shown = shown_time(image)
                self.assertLessEqual(in_seconds(shown), in_seconds(clock) + 1 + int(played),
                                     "the clock counted the stop")
                # Play goes on: the stone falls and the clock counts again.
                game.wait_for(lambda image: shown_time(image) > shown and any(
                    shows_stone(image, kind, colour, d) for d in range(drop[0] + falls + 1, 19)),
                    timeout=5)
                game.press("Escape")
                game.wait_for_menu(0)
                game.press("Escape")
                self.assertEqual(game.wait_exit(), 0)

    def test_close_button_during_a_game_ends_with_status_0(self):
        with Game(files={"cm.dat": NO_MUSIC}, faketime=SEED) as game:
            self.start_game(game)
            game.wait_for(play_screen)
            game.close_window()
            self.assertEqual(game.wait_exit(timeout=5), 0)


if __name__ == "__main__":
    unittest.main()
