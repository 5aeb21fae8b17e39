#!/usr/bin/python3
"""The project's Markdown tables read as written: every row has its header's cells, and the idle
benchmark's update of README writes its own table's rows and no other line."""

import os
import sys
import unittest
from importlib.machinery import SourceFileLoader
from importlib.util import module_from_spec, spec_from_loader

sys.dont_write_bytecode = True
REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(REPO, "tools"))
import markdown_tables  # noqa: E402

DOCUMENTS = ["README.md", os.path.join("docs", "ARCHITECTURE.md"),
             os.path.join("LICENSES", "FONTS.md")]


def script(name):
    """A script of tools/ (a file without .py) as a module, its main() not run."""
    loader = SourceFileLoader(name.replace("-", "_"), os.path.join(REPO, "tools", name))
    module = module_from_spec(spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def read(name):
    with open(os.path.join(REPO, name), encoding="utf-8") as f:
        return f.read()


class Tables(unittest.TestCase):
    def test_every_row_of_every_table_has_its_headers_cells(self):
        for name in DOCUMENTS:
            with self.subTest(name):
                self.assertEqual(markdown_tables.problems(read(name)), [])

    def test_a_row_or_delimiter_of_another_width_is_found(self):
        fence = "```"
        cases = [
            ("| a | b |\n|---|---|\n| 1 | 2 |\n", []),
            # An escaped pipe is a cell's text; a pipe in fenced code is no table.
            ("| a | b |\n|---|--:|\n| `x \\| y` | 2 |\n\n%s\n| not | a | table\n%s\n"
             % (fence, fence), []),
            ("| a | b |\n|---|---|\n| 1 | 2 | 3 |\n", ["line 3: a row of 3 cells"]),
            ("| a | b |\n|---|---|\n| 1 |\n", ["line 3: a row of 1 cells"]),
            # A header written over with a row of figures: no table is shown at all.
            ("text\n\n| a | 1 | 2 |\n|---|---|\n| x | y |\n",
             ["line 4: the delimiter row of 2 cells", "line 5: a row of 2 cells"]),
            ("| a | b |\n| 1 | 2 |\n", ["line 1: a table line with no delimiter row"]),
        ]
        for text, expected in cases:
            with self.subTest(text):
                found = markdown_tables.problems(text)
                self.assertEqual(len(found), len(expected), found)
                for message, start in zip(found, expected):
                    self.assertTrue(message.startswith(start), message)

    def test_the_idle_benchmark_writes_only_its_own_tables_rows(self):
        bench = script("bench-idle")
        before = read("README.md")
        figures = {"main": 9.9, "game": 999.9, "floor": 8888.8, "slack": 777.7, "ratio": 0.11,
                   "cpu": 0.22, "floor cpu": 0.33, "slack cpu": 0.44, "diff": -0.55}
        after = markdown_tables.replace_rows(
            before, bench.README_HEADER,
            bench.readme_rows({name: figures for name, _ in bench.SCREENS}))
        self.assertEqual(markdown_tables.problems(after), [])
        old, new = before.split("\n"), after.split("\n")
        self.assertEqual(len(old), len(new))
        changed = [number for number, (a, b) in enumerate(zip(old, new)) if a != b]
        # Every screen's row of the one table, and nothing else, even where another table has a
        # row of the same name.
        self.assertEqual(len(changed), len(bench.SCREENS))
        (start, lines), = [t for t in markdown_tables.tables(before)
                           if markdown_tables.cells(t[1][0]) == bench.README_HEADER]
        self.assertTrue(all(start + 2 <= number < start + len(lines) for number in changed))
        for number in changed:
            self.assertEqual(markdown_tables.cells(new[number])[0],
                             markdown_tables.cells(old[number])[0])
            self.assertEqual(markdown_tables.cells(new[number])[1:],
                             ["9.9", "999.9", "8888.8", "777.7", "0.11", "0.22", "0.33", "0.44",
                              "−0.55"])
        with self.assertRaises(ValueError):
            markdown_tables.replace_rows(before, bench.README_HEADER, {"No such screen": ["1"]})


if __name__ == "__main__":
    unittest.main()
