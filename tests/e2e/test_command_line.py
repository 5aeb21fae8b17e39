#!/usr/bin/python3
"""End to end: the command line and a folder without the game's resources are answered on the
terminal before the game touches the display or any file.

Every run here has DISPLAY naming an X server that does not exist: a game that tried to open its
window would end with "cannot open the display" instead of the answer expected."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Game  # noqa: E402

NO_SERVER = {"DISPLAY": ":65000"}
MANUAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging",
                      "brondel.6.in")


def listing(folder):
    """Every entry of the folder with its kind, size and modification time."""
    entries = {}
    for name in os.listdir(folder):
        st = os.lstat(os.path.join(folder, name))
        entries[name] = (st.st_mode, st.st_size, st.st_mtime_ns)
    return entries


def help_sections(text):
    """What --help names: the options, files, variables and exit statuses at the head of its rows
    (the first word after two spaces), and every signal."""
    parts = {"options": set(), "files": set(), "environment": set(), "exit statuses": set()}
    heads = {"Options:": "options", "Files:": "files", "Environment:": "environment",
             "Exit status:": "exit statuses"}
    part = None
    for line in text.splitlines():
        if line in heads or not line.startswith(" "):
            part = heads.get(line)
            continue
        words = line.split()
        if part and line.startswith("  ") and not line.startswith("   ") and words:
            head = words[0].split("=")[0]
            # Prose rows of the files part start with a capital; its heads are names.
            if part != "files" or "." in head or "/" in head:
                parts[part].add(head)
    parts["signals"] = set(re.findall(r"\bSIG[A-Z]+\b", text))
    return parts


def manual_sections(source):
    """The same from the manual page's source: the tags of the .TP paragraphs of its OPTIONS,
    FILES, ENVIRONMENT and EXIT STATUS sections (each name of a tag such as ".IR a , b"), and
    every signal."""
    heads = {"OPTIONS": "options", "FILES": "files", "ENVIRONMENT": "environment",
             "EXIT STATUS": "exit statuses"}
    parts = {name: set() for name in heads.values()}
    part = None
    tag_next = False
    for line in source.splitlines():
        if line.startswith(".SH "):
            part = heads.get(line[4:].strip().strip('"'))
        elif line.startswith(".TP"):
            tag_next = True
        elif tag_next:
            tag_next = False
            if part:
                words = re.findall(r'"[^"]*"|\S+', line.split(" ", 1)[1])
                for word in words[::2] if line.startswith((".IR", ".BR")) else words[:1]:
                    parts[part].add(word.strip('"').replace("\\-", "-").replace("\\(ti", "~"))
    parts["signals"] = set(re.findall(r"\bSIG[A-Z]+\b", source))
    return parts


class CommandLine(unittest.TestCase):
    def run_game(self, args, env=NO_SERVER, **kwargs):
        """Status, standard output, standard error, and the folder before and after."""
        with Game(display=False, env=env, args=args, **kwargs) as game:
            before = listing(game.workdir)
            status = game.wait_exit()
            return status, game.stdout, game.stderr, before, listing(game.workdir)

    def test_help_and_version_answer_on_standard_output_and_write_nothing(self):
        for args, expected in [(["--help"], "Usage: brondel"), (["--version"], "brondel 1."),
                               (["--version", "--help"], "Usage: brondel")]:
            with self.subTest(args=args):
                status, out, err, before, after = self.run_game(args)
                self.assertEqual((status, err), (0, ""))
                self.assertTrue(out.startswith(expected), out)
                self.assertEqual(after, before, "files were written")
        status, out, _, _, _ = self.run_game(["--help"], env=dict(NO_SERVER, HOME="/home/ann"))
        self.assertIn("now in ~/.local/share/brondel.", out)
        self.assertIn("--version", out)
        self.assertIn("BRONDEL_SCALE", out)

    def test_help_and_the_manual_page_name_the_same_options_files_and_variables(self):
        status, out, _, _, _ = self.run_game(["--help"])
        self.assertEqual(status, 0)
        help_parts = help_sections(out)
        manual_parts = manual_sections(open(MANUAL, encoding="utf-8").read())
        for what in ("options", "files", "environment", "exit statuses", "signals"):
            with self.subTest(what):
                self.assertTrue(help_parts[what], "--help names no " + what)
                self.assertEqual(help_parts[what], manual_parts[what])

    def test_any_other_argument_is_one_line_on_standard_error_and_status_2(self):
        for args in (["-h"], ["--help=1"], ["highscore.dat"], [""], ["--help", "--bogus"],
                     ["--", "--help"], ["x" * 100000]):
            with self.subTest(args=args):
                status, out, err, before, after = self.run_game(args)
                self.assertEqual(status, 2)
                self.assertEqual(out, "")
                self.assertEqual(err.count("\n"), 1, err)
                self.assertIn("'%s" % args[-1][:60], err)
                self.assertLess(len(err), 200)
                self.assertEqual(after, before, "files were written")

    def test_a_folder_without_the_resources_is_left_exactly_as_it_was(self):
        cases = [
            ("an empty folder", {}, (), "images.dat not found"),
            ("a player's files but no pictures", {"highscore.dat": b"\xff" * 40,
                                                  "notes.txt": b"mine"},
             ("sounds.dat",), "images.dat not found"),
            ("no sounds", {}, ("images.dat",), "sounds.dat not found"),
            ("damaged pictures", {"images.dat": b"\0" * 1000}, ("sounds.dat",),
             "images.dat is damaged"),
        ]
        for what, files, resources, message in cases:
            with self.subTest(what):
                status, out, err, before, after = self.run_game([], files=files,
                                                                resources=resources)
                self.assertEqual(status, 1)
                self.assertEqual(out, "")
                self.assertEqual(err.count("\n"), 1, err)
                self.assertIn(message, err)
                self.assertEqual(after, before, "the folder changed")


if __name__ == "__main__":
    unittest.main()
