#!/usr/bin/python3
"""End to end: the player's files in the real game: a store refused by a file-size limit, a
writable table in a folder that takes no new file, a table reached through a symbolic link,
settings that cannot be saved, a dangling link, an unreadable table, and FIFOs in place of the
files."""

import os
import stat
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import ARTIFACTS, Game, picture, setting_file  # noqa: E402
from test_highscore import (QUIET, name_entry_shows, read_table, short_game,  # noqa: E402
                            open_highscores, table_file)
from test_settings import open_settings  # noqa: E402

# Every rank holds 0 points, so any game enters the table, at rank 1.
ROWS = [("r" + chr(ord("a") + k), 0, 0) for k in range(14)]
FRAME = (90, 101, 173)  # the notice panel's frame


def notice_shown(image):
    """The "not saved" panel: its frame down both sides at the middle of the window."""
    def near(rgb):
        return all(abs(a - b) <= 12 for a, b in zip(rgb, FRAME))
    return near(image.pixel(16, 250)) and near(image.pixel(383, 250))


def store_result(game, name):
    """Plays a game that enters the table, and types name and Return in the name entry."""
    game.wait_for_menu(0)
    short_game(game)
    game.wait_for("background_highscore_type")
    game.type_text(name)
    game.wait_for(name_entry_shows(name))
    game.press("Return")


def keep_capture(game, name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    game.capture().save_png(os.path.join(ARTIFACTS, name + ".png"))


class StateFilesTest(unittest.TestCase):
    def test_the_start_removes_what_killed_stores_left_beside_every_file_and_nothing_else(self):
        left = [".highscore.dat.brondel-tmp.a1B2c3", ".cm.dat.brondel-tmp.zzzzzz"]
        config_left = [".keys.brondel-tmp.Q9w8E7", ".volume.brondel-tmp.abcdef",
                       ".screen.brondel-tmp.000000"]
        # Names the game never makes, and a link where one of its names stands.
        kept = [".keys.brondel-tmp.mine", "keys.brondel-tmp.abcdef", ".notes.brondel-tmp.abcdef"]
        config = ".config/brondel/"

        def link(path):
            os.symlink("keys", path)

        home_files = {config + name: b"half a store\n" for name in config_left + kept}
        home_files[config + ".keys.brondel-tmp.linked"] = link
        files = dict(QUIET, **{name: b"half a store\n" for name in left})
        with Game(files=files, home_files=home_files) as game:
            game.wait_for_menu(0)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)
            self.assertEqual(sorted(os.listdir(os.path.join(game.home, config))),
                             sorted(kept + [".keys.brondel-tmp.linked"]))
            self.assertFalse(set(left) & set(os.listdir(game.workdir)))

    def test_a_file_size_limit_refuses_the_store_and_the_game_goes_on(self):
        old = table_file(ROWS)
        with Game(files=dict(QUIET, **{"highscore.dat": old}),
                  prefix=("prlimit", "--fsize=1000", "--")) as game:
            store_result(game, "lim")
            game.wait_for(notice_shown)
            keep_capture(game, "not-saved")
            self.assertEqual(game.state("highscore.dat"), old, "the old file, byte for byte")
            game.press("space")
            game.wait_for_menu(0)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)
            self.assertEqual(sorted(os.listdir(game.workdir)),
                             ["cm.dat", "highscore.dat", "images.dat", "so.dat", "sounds.dat"])

    def test_a_writable_table_in_a_folder_that_takes_no_new_file_is_rewritten(self):
        def shared_table(workdir):
            os.chmod(os.path.join(workdir, "highscore.dat"), 0o666)
            os.chmod(workdir, 0o555)

        with Game(files=dict(QUIET, **{"highscore.dat": table_file(ROWS)}), as_player=True,
                  prepare=shared_table) as game:
            store_result(game, "pia")
            game.wait_for_menu(0)
            stored, _ = read_table(game.state("highscore.dat"))
            self.assertEqual(stored[0], ("pia", 0, 0))
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_a_table_behind_a_link_gets_the_result_and_the_link_stays(self):
        def linked_table(workdir):
            real = os.path.join(os.path.dirname(workdir), "real")
            os.mkdir(real)
            os.rename(os.path.join(workdir, "highscore.dat"), os.path.join(real, "scores.dat"))
            os.symlink("../real/scores.dat", os.path.join(workdir, "highscore.dat"))

        with Game(files=dict(QUIET, **{"highscore.dat": table_file(ROWS)}),
                  prepare=linked_table) as game:
            store_result(game, "lin")
            game.wait_for_menu(0)
            link = os.path.join(game.workdir, "highscore.dat")
            self.assertEqual(os.readlink(link), "../real/scores.dat")
            stored, _ = read_table(game.state("highscore.dat"))
            self.assertEqual(stored[0], ("lin", 0, 0))
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_settings_that_cannot_be_saved_are_reported_when_the_screen_is_left(self):
        def read_only_settings(workdir):
            for name in ("cm.dat", "so.dat"):
                os.chmod(os.path.join(workdir, name), 0o444)

        files = {"cm.dat": setting_file(4), "so.dat": setting_file(0),
                 "highscore.dat": table_file(ROWS)}
        with Game(files=files, as_player=True, prepare=read_only_settings) as game:
            open_settings(game)
            game.press("Escape")
            game.wait_for(notice_shown)
            keep_capture(game, "settings-not-saved")
            game.press("space")
            game.wait_for_menu(3)
            self.assertEqual(game.state("cm.dat"), setting_file(4))
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_a_dangling_link_is_reported_at_the_start_and_left_as_it_is(self):
        def dangling(workdir):
            os.symlink("../gone/scores.dat", os.path.join(workdir, "highscore.dat"))

        with Game(files=dict(QUIET, **{"highscore.dat": None}), prepare=dangling) as game:
            game.wait_for(notice_shown, timeout=15)
            keep_capture(game, "link-not-found")
            game.press("space")
            game.wait_for_menu(0)
            self.assertEqual(os.readlink(os.path.join(game.workdir, "highscore.dat")),
                             "../gone/scores.dat")
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)

    def test_an_unreadable_table_is_reported_on_the_table_screen_and_kept(self):
        old = table_file(ROWS)

        def unreadable(workdir):
            os.chmod(os.path.join(workdir, "highscore.dat"), 0)

        with Game(files=dict(QUIET, **{"highscore.dat": old}), as_player=True,
                  prepare=unreadable) as game:
            game.wait_for_menu(0)
            open_highscores(game)
            game.wait_for(notice_shown)
            game.press("space")
            # Then the table screen, with nothing to show.
            game.wait_for(lambda image: image.matches(
                picture("background_highscore").crop(0, 0, 400, 90), 0, 0))
            game.wait_still()
            game.press("space")
            game.wait_for_menu(1)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)
            self.assertEqual(game.state("highscore.dat"), old)

    def test_fifos_in_place_of_the_files_never_stop_the_game(self):
        def fifos(workdir):
            for name in ("cm.dat", "so.dat", "highscore.dat"):
                os.mkfifo(os.path.join(workdir, name))

        with Game(files={"cm.dat": None, "so.dat": None, "highscore.dat": None},
                  prepare=fifos) as game:
            # The settings cannot be read: the defaults play, and the panel says so once.
            game.wait_for(notice_shown)
            game.press("space")
            game.wait_for_menu(0)
            game.press("Escape")
            self.assertEqual(game.wait_exit(), 0)
            for name in ("cm.dat", "so.dat"):
                self.assertTrue(stat.S_ISFIFO(os.lstat(os.path.join(game.workdir, name)).st_mode))


if __name__ == "__main__":
    unittest.main()
