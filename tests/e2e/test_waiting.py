#!/usr/bin/python3
"""End to end: another copy of the game holds the lock of the player's files. After about a
second of waiting the window says so. A result or a setting that could not be stored in time is
kept until the player tries again (Enter) or gives it up (Escape). The close button or a signal
during the wait ends the game within about a second, and what it could not store is named on
standard error. One store of the settings waits for both files at once. A setting that cannot be
read at start-up is played with its default, said once, and not stored over unless changed.

The game runs as the user nobody; the other copy's lock is taken by the test itself."""

import fcntl
import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game, Image, picture, setting_file  # noqa: E402
from test_highscore import QUIET, play_screen, read_table  # noqa: E402
from test_session_end import LOW_TABLE, menu_item, name_entry  # noqa: E402


def heading(words):
    """The panel's heading as the game draws it: letters of cbmpaz_18px, a space half a letter."""
    strip = picture("cbmpaz_18px")
    background = strip.pixel(0, 0)
    columns = []
    for c in words:
        if c == " ":
            columns += [[background] * 22] * 10
        else:
            letter = strip.crop(20 * (ord(c) - ord("a")), 0, 20, 22)
            columns += [[letter.pixel(x, y) for y in range(22)] for x in range(20)]
    rgb = bytes(v for y in range(22) for column in columns for v in column[y])
    return Image(len(columns), 22, rgb)


def shows_heading(words):
    """A predicate: the window shows a panel headed by `words`, centred, at any height."""
    pic = heading(words)
    x = 200 - pic.width // 2

    def shown(image):
        return any(image.matches(pic, x, y) for y in range(0, 500 - 22))

    shown.__name__ = "a panel headed %r" % words
    return shown


def hold_lock(path):
    """Takes the lock another copy of the game holds while it stores into path (a file, or the
    folder that holds the files), and returns its file."""
    fd = os.open(path, os.O_RDONLY | (os.O_DIRECTORY if os.path.isdir(path) else 0))
    fcntl.flock(fd, fcntl.LOCK_EX)
    return fd


def players_files(workdir):
    """The state files as the player's own (the game runs as nobody when the tests run as root,
    and as the tests' own user otherwise, who owns them already)."""
    if os.geteuid() != 0:
        return
    for name in os.listdir(workdir):
        path = os.path.join(workdir, name)
        if not os.path.islink(path):
            os.chown(path, 65534, 65534)


def settings_item(game):
    menu_item(game, 3)
    game.wait_for("isettings[1]", 0, 116)


class ResultKept(unittest.TestCase):
    """Enter in the name entry while another copy holds the folder."""

    def test_the_wait_is_shown_and_the_result_kept_until_the_player_chooses(self):
        # (what, when the other copy lets go: during the first wait or at the question, the key
        # the player answers with, whether the result is stored)
        cases = [("freed during the wait", "wait", None, True),
                 ("tried again", "question", "Return", True),
                 ("given up", "question", "Escape", False)]
        for what, freed, answer, stored in cases:
            with self.subTest(what), Game(files=dict(QUIET, **{"highscore.dat": LOW_TABLE}),
                                          as_player=True, prepare=players_files) as game:
                name_entry(game)
                lock = hold_lock(game.workdir)
                game.press("Return")
                started = time.monotonic()
                game.wait_for(shows_heading("waiting"), timeout=5)
                self.assertGreater(time.monotonic() - started, 0.7)
                if freed == "wait":
                    time.sleep(1)
                    os.close(lock)
                else:
                    game.wait_for(shows_heading("not saved yet"), timeout=15)
                    self.assertGreater(time.monotonic() - started, 9)
                    # Nothing but Enter or Escape answers, however long the player takes.
                    game.press("space")
                    time.sleep(1)
                    self.assertTrue(shows_heading("not saved yet")(game.capture()))
                    self.assertEqual(game.state("highscore.dat"), LOW_TABLE)
                    os.close(lock)
                    game.press(answer)
                game.wait_for_menu(0)
                rows, _ = read_table(game.state("highscore.dat"))
                if stored:
                    self.assertEqual(rows[0], ("kim", 0, 0))
                else:
                    self.assertEqual(game.state("highscore.dat"), LOW_TABLE)
                game.press("Escape")
                self.assertEqual(game.wait_exit(), 0)
                self.assertEqual(game.stderr, "")

    def test_a_table_held_at_the_end_of_a_game_keeps_the_result_too(self):
        # The table itself held, as by another copy that rewrites it in place: even reading it
        # at the end of the game waits.
        with Game(files=dict(QUIET, **{"highscore.dat": LOW_TABLE}), as_player=True,
                  prepare=players_files) as game:
            menu_item(game, 0)
            game.wait_for(play_screen)
            lock = hold_lock(os.path.join(game.workdir, "highscore.dat"))
            game.press("Escape", hold=0.2)
            game.wait_for(shows_heading("waiting"), timeout=5)
            game.wait_for(shows_heading("not saved yet"), timeout=15)
            os.close(lock)
            game.press("Return")
            game.wait_for("background_highscore_type")
            game.type_text("kim")
            game.press("Return")
            game.wait_for_menu(0)
            rows, _ = read_table(game.state("highscore.dat"))
            self.assertEqual(rows[0], ("kim", 0, 0))
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_closed_or_signalled_during_the_wait_it_names_what_it_could_not_store(self):
        # (how the game is ended, and whether at the wait or at the question that follows it)
        cases = [("close", "wait"), (signal.SIGTERM, "wait"), (signal.SIGINT, "wait"),
                 ("close", "question")]
        for end, when in cases:
            with self.subTest(end=str(end), when=when), Game(
                    files=dict(QUIET, **{"highscore.dat": LOW_TABLE}), as_player=True,
                    prepare=players_files) as game:
                name_entry(game)
                lock = hold_lock(game.workdir)
                game.press("Return")
                game.wait_for(shows_heading("waiting"), timeout=5)
                if when == "question":
                    game.wait_for(shows_heading("not saved yet"), timeout=15)
                started = time.monotonic()
                if end == "close":
                    game.close_window()
                    expected = 0
                else:
                    game.signal(end)
                    expected = -end
                self.assertEqual(game.wait_exit(timeout=5), expected, game.stderr)
                self.assertLess(time.monotonic() - started, 1.5)
                os.close(lock)
                self.assertEqual(game.state("highscore.dat"), LOW_TABLE)
                self.assertEqual(
                    game.stderr.splitlines(),
                    ["brondel: your result (kim, 0 points, 0 lines) could not be stored in "
                     "%s/highscore.dat: Another copy of the game is using it, and did not let go "
                     "of it while the game waited." % os.path.realpath(game.workdir)])


def lose_display_during_wait(game, moment, hung_s=10):
    """Plays to the name entry, types "kim", holds the folder's lock as another copy would, presses
    Enter and kills the X server at `moment`: "waiting" (the panel shows, the other copy keeps the
    lock), "waiting, let go" (it lets go 0.2 s after the kill) or "question" (at "not saved
    yet"); or, for "settings" and "settings, let go", leaves the settings screen, whose store
    waits, and kills it while "waiting" shows. Returns the exit status (None for a game still running after hung_s, then
    killed) and the seconds from the kill to the end."""
    settings = moment.startswith("settings")
    if settings:
        settings_item(game)
    else:
        name_entry(game)
    lock = hold_lock(game.workdir)
    game.press("Escape" if settings else "Return")
    game.wait_for(shows_heading("waiting"), timeout=5)
    if moment == "question":
        game.wait_for(shows_heading("not saved yet"), timeout=15)
    started = time.monotonic()
    game.lose_display()
    let_go = moment.endswith("let go")
    if let_go:
        time.sleep(0.2)
        os.close(lock)
    try:
        status = game.wait_exit(timeout=hung_s)
    except AssertionError:
        status = None
    took = time.monotonic() - started
    if not let_go:
        os.close(lock)
    return status, took


class DisplayLostDuringTheWait(unittest.TestCase):
    def test_the_game_ends_at_once_and_stores_or_names_the_result(self):
        # (moment, whether what waits can be stored: the other copy let go)
        for moment, stored in [("waiting", False), ("waiting, let go", True),
                               ("question", False), ("settings", False),
                               ("settings, let go", True)]:
            with self.subTest(moment), Game(files=dict(QUIET, **{"highscore.dat": LOW_TABLE}),
                                            as_player=True, prepare=players_files) as game:
                settings = moment.startswith("settings")
                # A store renames a new file over the old one: the settings file's number tells.
                settings_file = os.stat(os.path.join(game.workdir, "cm.dat")).st_ino
                status, took = lose_display_during_wait(game, moment)
                self.assertEqual(status, 1, game.stderr)
                self.assertLess(took, 3.0)
                lines = game.stderr.splitlines()
                self.assertEqual(lines[-1], "brondel: the display %s was lost" % game.display)
                rows, _ = read_table(game.state("highscore.dat"))
                folder = os.path.realpath(game.workdir)
                why = ("Another copy of the game is using it, and did not let go of it while the "
                       "game waited.")
                if stored:
                    if settings:
                        self.assertNotEqual(
                            os.stat(os.path.join(game.workdir, "cm.dat")).st_ino, settings_file)
                    else:
                        self.assertEqual(rows[0], ("kim", 0, 0))
                    self.assertEqual(len(lines), 1, game.stderr)
                elif settings:
                    self.assertEqual(game.state("highscore.dat"), LOW_TABLE)
                    self.assertEqual(lines[:-1], [
                        "brondel: your settings (music 4, sound effects off) could not be stored "
                        "in %s/%s: %s" % (folder, name, why) for name in ("cm.dat", "so.dat")])
                else:
                    self.assertEqual(game.state("highscore.dat"), LOW_TABLE)
                    self.assertEqual(lines[:-1], [
                        "brondel: your result (kim, 0 points, 0 lines) could not be stored in "
                        "%s/highscore.dat: %s" % (folder, why)])


class SettingsKept(unittest.TestCase):
    def test_one_store_waits_once_for_both_files_and_keeps_them(self):
        files = dict(QUIET, **{"highscore.dat": LOW_TABLE})
        with Game(files=files, as_player=True, prepare=players_files) as game:
            settings_item(game)
            game.press("Right")  # music: none, then the first track
            game.wait_for("settings_imusic[0]", 0, 163)
            lock = hold_lock(game.workdir)
            game.press("Escape")
            started = time.monotonic()
            game.wait_for(shows_heading("waiting"), timeout=5)
            game.wait_for(shows_heading("not saved yet"), timeout=15)
            # One deadline of 10 s for the two files, not 10 s each.
            self.assertLess(time.monotonic() - started, 14)
            self.assertEqual(game.state("cm.dat"), setting_file(4))
            os.close(lock)
            game.press("Return")
            game.wait_for_menu(3)
            self.assertEqual(game.state("cm.dat"), setting_file(0))
            self.assertEqual(game.state("so.dat"), setting_file(0))
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_closed_during_the_wait_it_names_the_settings_and_files(self):
        with Game(files=dict(QUIET, **{"highscore.dat": LOW_TABLE}), as_player=True,
                  prepare=players_files) as game:
            settings_item(game)
            lock = hold_lock(game.workdir)
            game.press("Escape")
            game.wait_for(shows_heading("waiting"), timeout=5)
            game.close_window()
            self.assertEqual(game.wait_exit(timeout=5), 0, game.stderr)
            os.close(lock)
            folder = os.path.realpath(game.workdir)
            why = ("Another copy of the game is using it, and did not let go of it while the game "
                   "waited.")
            self.assertEqual(game.stderr.splitlines(), [
                "brondel: your settings (music 4, sound effects off) could not be stored in "
                "%s/%s: %s" % (folder, name, why) for name in ("cm.dat", "so.dat")])
            self.assertEqual(game.state("cm.dat"), setting_file(4))


# so.dat with the effects off, in a shorter line than the game writes: it reads as 0 all the same,
# and shows whether the game wrote over it.
SHORT_OFF = b"\xcf\xff\n"


class SettingNotRead(unittest.TestCase):
    """so.dat (the effects off) held by another copy for longer than a read waits at start-up."""

    def test_the_default_is_played_said_once_and_not_stored_unless_changed(self):
        # (the setting the player changes, what so.dat holds afterwards)
        cases = [("the music", SHORT_OFF), ("the effects", setting_file(0))]
        for changed, so_after in cases:
            held = {}

            def prepare(workdir):
                players_files(workdir)
                held["lock"] = hold_lock(os.path.join(workdir, "so.dat"))

            files = dict(QUIET, **{"highscore.dat": LOW_TABLE, "so.dat": SHORT_OFF})
            with self.subTest(changed), Game(files=files, as_player=True,
                                             prepare=prepare) as game:
                game.wait_for(shows_heading("waiting"), timeout=8)
                game.wait_for(shows_heading("not read"), timeout=20)
                os.close(held["lock"])
                game.press("space")
                game.wait_for_menu(0)
                settings_item(game)
                # The effects' default, on, in place of the file's off.
                self.assertTrue(game.shows("settings_isound[1]", 150, 247))
                if changed == "the music":
                    game.press("Right")
                    game.wait_for("settings_imusic[0]", 0, 163)
                else:
                    game.press("Down")
                    game.wait_for("isettings[3]", 0, 205)
                    game.press("Right")  # the effects off: the same value, but the player's
                    game.wait_for("settings_isound[0]", 150, 247)
                game.press("Escape")
                game.wait_for_menu(3)
                game.press("Escape")
                self.assertEqual(game.wait_exit(), 0)
                self.assertEqual(game.state("so.dat"), so_after)
                self.assertEqual(game.state("cm.dat"),
                                 setting_file(0 if changed == "the music" else 4))


if __name__ == "__main__":
    unittest.main(verbosity=2)
