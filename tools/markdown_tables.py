"""tools/markdown_tables.py: the tables of a Markdown file as a renderer reads them, what is wrong
with them, and one table's rows written anew with every other line left as it was.

A table is a run of lines that begin with "|" outside fenced code: a header, a delimiter row
("|---|---:|") with as many cells, and rows. A renderer shows no table at all when the delimiter
row's cells differ from the header's, and drops or pads the cells of a row that has more or fewer,
so each of these is a fault here.
"""

import re

_DELIMITER_CELL = re.compile(r"^:?-+:?$")
_FENCE = re.compile(r"^ {0,3}(```|~~~)")


def cells(line):
    """The cells of a table line, trimmed: split at every "|" that no backslash escapes (one in a
    code span too, as renderers do), without the empty ends outside the first and last "|"."""
    parts = re.split(r"(?<!\\)\|", line.strip())
    if parts and parts[0].strip() == "":
        parts = parts[1:]
    if parts and parts[-1].strip() == "" and line.rstrip().endswith("|"):
        parts = parts[:-1]
    return [part.strip() for part in parts]


def tables(text):
    """Every table of the text as (index of its header line, its lines)."""
    found, run, start, fenced = [], [], 0, False
    lines = text.split("\n")
    for number, line in enumerate(lines + [""]):
        if _FENCE.match(line):
            fenced = not fenced
        if not fenced and line.startswith("|"):
            if not run:
                start = number
            run.append(line)
            continue
        if run:
            found.append((start, run))
            run = []
    return found


def problems(text):
    """What a renderer would show otherwise than written, one message a fault, with its line's
    number (from 1)."""
    found = []
    for start, lines in tables(text):
        header = cells(lines[0])
        if len(lines) < 2 or not all(_DELIMITER_CELL.match(c) for c in cells(lines[1])):
            found.append("line %d: a table line with no delimiter row under it" % (start + 1))
            continue
        for offset, line in enumerate(lines[1:], 1):
            count = len(cells(line))
            if count != len(header):
                what = "the delimiter row" if offset == 1 else "a row"
                found.append("line %d: %s of %d cells under a header of %d (line %d)"
                             % (start + offset + 1, what, count, len(header), start + 1))
    return found


def replace_rows(text, header, rows):
    """The text with the rows of the one table whose header cells are `header` replaced: each
    entry of `rows` is a row's first cell and its other cells, and replaces the row that begins
    with that cell. Every other line, of that table too, stays as it was. A table not found, found
    twice, or without such a row, is a ValueError: nothing is written in the wrong place."""
    matches = [(start, lines) for start, lines in tables(text) if cells(lines[0]) == header]
    if len(matches) != 1:
        raise ValueError("%d tables with the header %s" % (len(matches), " | ".join(header)))
    start, lines = matches[0]
    all_lines = text.split("\n")
    left = dict(rows)
    for number in range(start + 2, start + len(lines)):
        name = cells(all_lines[number])[0]
        if name in left:
            all_lines[number] = "| " + " | ".join([name] + list(left.pop(name))) + " |"
    if left:
        raise ValueError("no row %s in the table %s" % (", ".join(left), " | ".join(header)))
    return "\n".join(all_lines)
