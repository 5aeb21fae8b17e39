"""The objects of images.dat and sounds.dat in the order the game reads them, taken from the
game's own tables (kImageSlots and kSoundSlots in base/resources.cpp), so the build packs each
object where its handle looks for it and under the name the tests compare with the handle.

An object's file, and so the name dat stores with it, is the row's name without brackets:
"imenu[4]" is imenu4.bmp, stored as IMENU4_BMP."""

import re

HANDLE = r"(?:&\w+(?:\[\d+\])?|nullptr)"
IMAGE_ROW = re.compile(r'\{\s*(\d+)\s*,\s*%s\s*,\s*"([^"]+)"\s*,\s*(\d+)\s*,\s*(\d+)\s*\}' % HANDLE)
SOUND_ROW = re.compile(r'\{\s*(\d+)\s*,\s*(%s)\s*,\s*%s\s*,\s*"([^"]+)"\s*\}' % (HANDLE, HANDLE))


def _rows(source_path, table, pattern):
    with open(source_path, encoding="utf-8") as f:
        source = re.sub(r"//[^\n]*", "", f.read())
    found = re.search(r"\b%s\[\w+\]\s*=\s*\{(.*?)\};" % table, source, re.S)
    if not found:
        raise SystemExit("%s: no table %s" % (source_path, table))
    rows = pattern.findall(found.group(1))
    if len(rows) != found.group(1).count("{"):
        raise SystemExit("%s: %s has a row of another form than {index, handle(s), \"name\"...}"
                         % (source_path, table))
    indices = [int(row[0]) for row in rows]
    if indices != list(range(len(rows))):
        raise SystemExit("%s: %s rows are not numbered 0, 1, 2, ... in order: %s"
                         % (source_path, table, indices))
    return rows


def file_stem(name):
    return name.replace("[", "").replace("]", "")


def images(source_path):
    """(file stem, width, height) of every picture, by object index."""
    return [(file_stem(name), int(w), int(h))
            for _, name, w, h in _rows(source_path, "kImageSlots", IMAGE_ROW)]


def sounds(source_path):
    """(kind, file stem) of every sound by object index: kind SAMP for an effect, MIDI for a
    tune."""
    return [("MIDI" if sample == "nullptr" else "SAMP", file_stem(name))
            for _, sample, name in _rows(source_path, "kSoundSlots", SOUND_ROW)]


GLYPH_ROW = re.compile(r"\{\s*(\d+)\s*,\s*(\d+)\s*\}")


def digit_glyphs(header_path):
    """(x, width) of each digit of the highscore table's strip, from kDigitGlyphs in
    base/brondel.h, so the strip is drawn where the game reads it."""
    with open(header_path, encoding="utf-8") as f:
        source = re.sub(r"//[^\n]*", "", f.read())
    found = re.search(r"\bkDigitGlyphs\[10\]\s*=\s*\{(.*?)\};", source, re.S)
    if not found:
        raise SystemExit("%s: no table kDigitGlyphs[10]" % header_path)
    rows = GLYPH_ROW.findall(found.group(1))
    if len(rows) != 10 or len(rows) != found.group(1).count("{"):
        raise SystemExit("%s: kDigitGlyphs is not ten rows of {x, width}" % header_path)
    return tuple((int(x), int(w)) for x, w in rows)


KEY_ROW = re.compile(r'\{\s*KEY_(\w+)\s*,\s*"([^"]+)"\s*\}')
ALLEGRO_KEY = re.compile(r"__allegro_KEY_(\w+)\s*=\s*(\d+)")


def key_names(bindings_path, keyboard_h="/usr/include/allegro/keyboard.h"):
    """The name the keys file writes for each scancode (its first row in kKeyNames of
    play/key_bindings.cpp), with the library's own scancode numbers."""
    with open(keyboard_h, encoding="utf-8") as f:
        numbers = {name: int(n) for name, n in ALLEGRO_KEY.findall(f.read())}
    with open(bindings_path, encoding="utf-8") as f:
        source = re.sub(r"//[^\n]*", "", f.read())
    found = re.search(r"\bkKeyNames\[\]\s*=\s*\{(.*?)\};", source, re.S)
    if not found:
        raise SystemExit("%s: no table kKeyNames" % bindings_path)
    rows = KEY_ROW.findall(found.group(1))
    if not rows or len(rows) != found.group(1).count("{"):
        raise SystemExit("%s: kKeyNames has a row of another form than {KEY_X, \"name\"}"
                         % bindings_path)
    names = {}
    for key, name in rows:
        if key not in numbers:
            raise SystemExit("%s: KEY_%s is not one of the library's keys" % (bindings_path, key))
        names.setdefault(numbers[key], name)
    return names


def action_names(bindings_path):
    """The actions' names in order, from kActionNames of play/key_bindings.cpp."""
    with open(bindings_path, encoding="utf-8") as f:
        source = f.read()
    found = re.search(r"\bkActionNames\[kActions\]\s*=\s*\{(.*?)\};", source, re.S)
    if not found:
        raise SystemExit("%s: no table kActionNames" % bindings_path)
    return re.findall(r'"(\w+)"', found.group(1))


def delay_steps(header_path):
    """The repeat delays the Controls screen offers, from kDelaySteps of play/key_bindings.h."""
    with open(header_path, encoding="utf-8") as f:
        source = f.read()
    found = re.search(r"\bkDelaySteps\[\]\s*=\s*\{(.*?)\};", source, re.S)
    if not found:
        raise SystemExit("%s: no table kDelaySteps" % header_path)
    return [int(n) for n in re.findall(r"\d+", found.group(1))]
