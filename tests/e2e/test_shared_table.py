"""The table every player of the machine shares, as the game installed for the whole system meets
it: a player's result goes through the setgid store into the shared table with its replay, the
highscore screen and BEST show that table, and the game itself never holds the games group.

The game must be built with BRONDEL_SYSTEM_TABLE (the test is skipped otherwise), and the test
needs root: it runs in a mount namespace of its own, with the table's folder laid out by
packaging/make-system-table in a scratch folder and mounted where the game and the store look for
it, so the machine's own folder is never touched.
"""

import fcntl
import grp
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import BUILD_DIR, Game  # noqa: E402
from test_highscore import (QUIET, best_score_shows, open_highscores, play_screen,  # noqa: E402
                            read_table, table_row_shows, wait_for_table)
from test_waiting import shows_heading  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FOLDER = os.environ.get("BRONDEL_SYSTEM_TABLE_DIR", "")
INSIDE = "BRONDEL_SHARED_TABLE_NAMESPACE"


def mount_table(table):
    """In this namespace: a fresh /var with the machine's own folders bound back into it, and the
    scratch table's folder in the shared table's place. Returns the folders to unmount."""
    top = "/" + FOLDER.strip("/").split("/")[0]
    real = tempfile.mkdtemp(prefix="brondel-real-")
    subprocess.run(["mount", "--bind", top, real], check=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=0755", "tmpfs", top], check=True)
    for name in os.listdir(real):
        path = os.path.join(real, name)
        if os.path.islink(path):
            os.symlink(os.readlink(path), os.path.join(top, name))
        elif os.path.isdir(path):
            os.mkdir(os.path.join(top, name))
            subprocess.run(["mount", "--bind", path, os.path.join(top, name)], check=True)
    os.makedirs(FOLDER)
    subprocess.run(["mount", "--bind", table, FOLDER], check=True)
    return top, real


def group_ids(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("Gid:"):
                return [int(g) for g in line.split()[1:]]
    return []


@unittest.skipUnless(FOLDER, "the game is built without the shared table (BRONDEL_SYSTEM_TABLE)")
@unittest.skipUnless(os.geteuid() == 0, "needs root: a setgid store and a mount namespace")
@unittest.skipUnless(os.environ.get(INSIDE) == "1", "runs only in its own mount namespace")
class SharedTableTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="brondel-shared-")
        os.chmod(cls.scratch, 0o755)
        cls.table = os.path.join(cls.scratch, "table")
        # Every row empty, so that a short game enters.
        empty = os.path.join(cls.scratch, "empty.dat")
        subprocess.run([os.path.join(BUILD_DIR, "tests", "install", "dropped_games"),
                        "--empty-table", empty], check=True)
        subprocess.run(["sh", os.path.join(SOURCE, "packaging", "make-system-table"), cls.table,
                        empty], check=True)
        cls.mounted = mount_table(cls.table)

    @classmethod
    def tearDownClass(cls):
        # Unmounted before anything is removed: the machine's own folders are bound in there.
        top, real = cls.mounted
        subprocess.run(["umount", "-R", top], check=True)
        subprocess.run(["umount", real], check=True)
        os.rmdir(real)
        shutil.rmtree(cls.scratch)

    @staticmethod
    def with_store(workdir):
        # The store as installed, beside the copy of the game the player runs.
        store = os.path.join(os.path.dirname(workdir), "bin", "brondel-store")
        subprocess.run(["install", "-m", "0755", os.path.join(BUILD_DIR, "brondel-store"),
                        store], check=True)
        os.chown(store, 0, grp.getgrnam("games").gr_gid)
        os.chmod(store, 0o2755)

    def test_a_result_goes_through_the_store_into_the_shared_table(self):
        games = grp.getgrnam("games").gr_gid
        with Game(files=dict(QUIET), as_player=True, prepare=self.with_store) as game:
            play_to_name_entry(game, "zoe", 3)
            playing = group_ids(game.pid)
            self.assertEqual(len(set(playing)), 1, "the game holds another group: %s" % playing)
            self.assertNotIn(games, playing)
            game.press("Return")
            # Stored without a word, as in the player's own table.
            game.wait_for_menu(0)

            rows, _ = read_table(open(os.path.join(FOLDER, "highscore.dat"), "rb").read())
            name, score, lines = rows[0]
            self.assertEqual(name, "zoe")
            self.assertGreater(score, 0)
            own, _ = read_table(game.state("highscore.dat"))
            self.assertNotIn("zoe", [r[0] for r in own], "stored in the player's table too")
            replay = os.path.join(FOLDER, "replays", "%d-%d-zoe.replay" % (score, lines))
            proof = subprocess.run([os.path.join(BUILD_DIR, "brondel"), "--verify", replay],
                                   capture_output=True, text=True)
            self.assertEqual(proof.returncode, 0, proof.stderr)

            open_highscores(game)
            game.wait_for(table_row_shows(1, "zoe", score, lines))
            wait_for_table(game, table_row_shows(14, "", 0, 0))
            game.press("q")
            game.wait_for_menu(1)
            game.press("Up")
            game.wait_for_menu(0)
            game.press("Return")
            game.wait_for(best_score_shows(score))
            game.close_window()
            game.wait_exit()

    def test_a_window_closed_while_another_store_holds_the_table_ends_within_a_second(self):
        with Game(files=dict(QUIET), as_player=True, prepare=self.with_store) as game:
            # A few rows dropped: a result above the empty rows.
            play_to_name_entry(game, "kim", 1)
            # Another player's store, holding the stores' lock.
            held = os.open(os.path.join(FOLDER, "highscore.dat.lock"), os.O_RDWR)
            fcntl.flock(held, fcntl.LOCK_EX)
            try:
                before = open(os.path.join(FOLDER, "highscore.dat"), "rb").read()
                game.press("Return")
                game.wait_for(shows_heading("waiting"), timeout=5)
                closed = time.monotonic()
                game.close_window()
                self.assertEqual(game.wait_exit(timeout=5), 0, game.stderr)
                self.assertLess(time.monotonic() - closed, 2.5)
            finally:
                os.close(held)
            self.assertEqual(open(os.path.join(FOLDER, "highscore.dat"), "rb").read(), before)
            self.assertRegex(game.stderr, r"\Abrondel: your result \(kim, [1-9][0-9]* points, 0 "
                             r"lines\) could not be stored in %s/highscore.dat: Another copy of "
                             r"the game is using it, and did not let go of it while the game "
                             r"waited.\n\Z" % FOLDER)


def play_to_name_entry(game, name, dropping_s):
    """A game with Down held for dropping_s seconds, whose result enters, and name typed."""
    game.wait_for_menu(0)
    game.press("Return")
    game.wait_for(play_screen)
    game.key_down("Down")
    time.sleep(dropping_s)
    game.key_up("Down")
    game.press("Escape", hold=0.2)
    game.wait_for("background_highscore_type")
    game.type_text(name)


def namespace_possible():
    return subprocess.run(["unshare", "--mount", "true"], stderr=subprocess.DEVNULL).returncode == 0


if __name__ == "__main__":
    if (FOLDER and os.geteuid() == 0 and os.environ.get(INSIDE) != "1"
            and namespace_possible()):
        os.environ[INSIDE] = "1"
        os.execvp("unshare", ["unshare", "--mount", "--propagation", "private", sys.executable]
                  + sys.argv)
    unittest.main()
