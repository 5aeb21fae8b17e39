#!/usr/bin/python3
"""Builds images.dat: draws every picture, packs it to 16-bit colour, writes one BMP per object
and hands them to Allegro's dat in the order of the game's picture table (see object_list.py).
dat exits 0 on some silent failures, so the result is listed back and checked object by
object."""

import argparse
import os
import re
import subprocess
import sys
import tempfile

from PIL import Image

import art
import pictures as p

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import object_list  # noqa: E402  (in resources/, shared with the sound build)

# The play keys' names, actions and delays, which the Controls screen's pictures show.
_SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BINDINGS_CPP = os.path.join(_SOURCE, "play", "key_bindings.cpp")
BINDINGS_H = os.path.join(_SOURCE, "play", "key_bindings.h")


def render_svg(rsvg, svg, size, workdir):
    out = os.path.join(workdir, "icon%d.png" % size)
    subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-o", out, svg], check=True)
    with Image.open(out) as im:
        return im.convert("RGBA")


def icon_bitmap(rgba):
    """The icon on the mask colour: pixels less than half covered become holes for draw_sprite,
    the rest are laid over the icon's own dark edge colour so no pink fringe is left."""
    base = Image.new("RGB", rgba.size, (28, 30, 80))
    base.paste(rgba, (0, 0), rgba)
    base = art.to_16bit(base)
    alpha = rgba.getchannel("A").point(lambda v: 255 if v >= 128 else 0)
    out = Image.new("RGB", rgba.size, art.MASK_COLOUR)
    out.paste(base, (0, 0), alpha)
    return out


def pictures(rsvg, icon_svg, workdir):
    """All pictures by file name, already packed to 16-bit levels."""
    pics = {}
    full = {}  # full screens, dithered before anything is cut out of them

    menu_plain = art.to_16bit(p.menu_screen())
    pics["background"] = menu_plain
    for i in range(len(p.MENU_ITEMS)):
        y = p.MENU_TOP + p.MENU_STEP * i
        lit = art.to_16bit(p.menu_screen(highlight=i))
        pics["imenu%d" % (2 * i)] = p.strip(menu_plain, 0, y, p.W, p.MENU_STEP)
        pics["imenu%d" % (2 * i + 1)] = p.strip(lit, 0, y, p.W, p.MENU_STEP)

    settings_plain = art.to_16bit(p.settings_screen())
    pics["background_settings"] = settings_plain
    for i, y in enumerate(p.SETTINGS_LABELS):
        lit = art.to_16bit(p.settings_screen(highlight=i))
        pics["isettings%d" % (2 * i)] = p.strip(settings_plain, 0, y, p.W, p.SETTINGS_ITEM_H)
        pics["isettings%d" % (2 * i + 1)] = p.strip(lit, 0, y, p.W, p.SETTINGS_ITEM_H)
    for m in range(len(p.MUSIC_NAMES)):
        x, y = p.SETTINGS_MUSIC_AT
        full_music = art.to_16bit(p.settings_screen(music=m))
        pics["settings_imusic%d" % m] = p.strip(full_music, x, y, p.W, p.SETTINGS_ITEM_H)
    for s in (0, 1):
        x, y = p.SETTINGS_SOUND_AT
        full_sound = art.to_16bit(p.settings_screen(sound=s))
        pics["settings_isound%d" % s] = p.strip(full_sound, x, y, 160, p.SETTINGS_ITEM_H)
    extra_rows = p.SETTINGS_VOLUME_ROWS + (p.SETTINGS_CONTROLS_Y,)
    for i, y in enumerate(extra_rows):
        lit = art.to_16bit(p.settings_screen(highlight=3 + i))
        pics["settings_iextra%d" % (2 * i)] = p.strip(settings_plain, 0, y, p.W, p.SETTINGS_ROW_H)
        pics["settings_iextra%d" % (2 * i + 1)] = p.strip(lit, 0, y, p.W, p.SETTINGS_ROW_H)
    for row, name in enumerate(("settings_imusic_volume", "settings_ieffects_volume")):
        for level in range(p.VOLUME_LEVELS):
            full_volume = art.to_16bit(p.settings_screen(volume=(row, level)))
            pics["%s%d" % (name, level)] = p.strip(full_volume, p.VOLUME_X,
                                                   p.SETTINGS_VOLUME_ROWS[row], p.VOLUME_W,
                                                   p.SETTINGS_ROW_H)

    actions = [a.capitalize() for a in object_list.action_names(BINDINGS_CPP)]
    assert tuple(actions) == p.ACTION_LABELS, actions
    controls_plain = art.to_16bit(p.controls_screen())
    pics["background_controls"] = controls_plain
    for i, (y, h) in enumerate(p.controls_rows()):
        lit = art.to_16bit(p.controls_screen(highlight=i))
        pics["icontrols%d" % (2 * i)] = p.strip(controls_plain, 0, y, p.W, h)
        pics["icontrols%d" % (2 * i + 1)] = p.strip(lit, 0, y, p.W, h)
    delay_y = p.controls_rows()[6][0]
    for i, ms in enumerate(object_list.delay_steps(BINDINGS_H)):
        full_delay = art.to_16bit(p.controls_screen(delay=ms))
        pics["controls_delay%d" % i] = p.strip(full_delay, p.KEY_CELL_X[0], delay_y, p.DELAY_W,
                                               p.CONTROLS_STEP)
    messages = p.controls_messages(actions)
    strip_img = Image.new("RGB", (p.W, p.CONTROLS_MESSAGE_H * len(messages)))
    for i, m in enumerate(messages):
        full_message = art.to_16bit(p.controls_screen(message=m))
        strip_img.paste(p.strip(full_message, 0, p.CONTROLS_MESSAGE_Y, p.W,
                                p.CONTROLS_MESSAGE_H), (0, p.CONTROLS_MESSAGE_H * i))
    pics["controls_messages"] = strip_img
    full["controls_keys"] = p.key_cells(object_list.key_names(BINDINGS_CPP))

    emblem = render_svg(rsvg, icon_svg, 160, workdir)
    full["background_intro"] = p.intro(emblem)
    full["background_credits"] = p.credits_screen()
    full["background_highscore"] = p.highscore_screen()
    full["background_highscore_type"] = p.name_entry_screen()
    full["background_play"] = p.play_screen()
    full["blocks"] = p.blocks_strip()
    full["cbmpaz_18px"] = p.letters()
    full["erasbmp09_18px"] = p.counter_digits()
    full["font_highscore_09"] = p.table_digits()
    full["game_over"] = p.game_over()
    full["notice_font"] = p.notice_font()
    full["hint_font"] = p.hint_font()
    for name, img in full.items():
        pics[name] = art.to_16bit(img)

    for size in (32, 64):
        pics["icon%d" % size] = icon_bitmap(render_svg(rsvg, icon_svg, size, workdir))
    return pics


def background_colour(strip):
    return max(strip.getcolors(1 << 16))[1]


def check_glyph_fields(pics):
    """The game blits glyphs opaquely into these places and erases by copying the background
    back, so each place must be exactly its strip's background colour, pixel for pixel."""
    digits = background_colour(pics["erasbmp09_18px"])
    table = background_colour(pics["font_highscore_09"])
    letters = background_colour(pics["cbmpaz_18px"])
    fields = []
    for name, y in p.COUNTERS.values():
        # 7 digits from x 30; level at 67..96; minutes grow leftwards from 64 (three digits
        # reach 34) and seconds fill 84..113.
        x0, x1 = {"LEVEL": (67, 96), "TIME": (34, 113)}.get(name, (30, 134))
        fields.append(("background_play", name.lower(), (x0, y, x1, y + p.DIGIT_H - 1), digits))
    for r in range(p.TABLE_ROWS):
        y = p.TABLE_TOP + p.TABLE_STEP * r
        # Names may run to ten letters (x 24..223); scores and lines to seven digits.
        fields.append(("background_highscore", "row %d names" % r, (24, y, 223, y + 21), letters))
        fields.append(("background_highscore", "row %d numbers" % r, (173, y, 387, y + 19), table))
    fields.append(("background_highscore_type", "name field", p.NAME_FIELD, letters))

    problems = []
    colon = p.TIME_COLON_X + (p.COUNTERS["time"][1], p.COUNTERS["time"][1] + p.DIGIT_H - 1)
    for name, what, (x0, y0, x1, y1), colour in fields:
        area = pics[name].crop((x0, y0, x1 + 1, y1 + 1))
        if name == "background_play" and what == "time":
            # The colon belongs to the background, between the minutes and the seconds.
            cx0, cx1, _, _ = colon
            area.paste(colour, (cx0 - x0, 0, cx1 - x0 + 1, area.height))
        found = area.getcolors(1 << 16)
        if len(found) != 1 or found[0][1] != colour:
            problems.append("%s: %s is not all %s" % (name, what, colour))
    cx0, cx1, cy0, cy1 = colon
    if len(pics["background_play"].crop((cx0, cy0, cx1 + 1, cy1 + 1)).getcolors(1 << 16)) < 2:
        problems.append("background_play: the clock has no colon")
    return problems


def check_pictures(pics, layout):
    problems = check_glyph_fields(pics)
    drawn, listed = set(pics), {name for name, _, _ in layout}
    if drawn != listed:
        problems.append("drawn but not in the table: %s; in the table but not drawn: %s"
                        % (sorted(drawn - listed), sorted(listed - drawn)))
    for name, w, h in layout:
        img = pics.get(name)
        if img is None:
            continue
        if img.size != (w, h):
            problems.append("%s is %dx%d, not %dx%d" % (name, img.width, img.height, w, h))
        if name.startswith("icon"):
            continue  # the icon's corners are meant to be holes
        holes = art.mask_pixels(img)
        if holes:
            problems.append("%s has %d pixels of the mask colour" % (name, holes))
    return problems


def build_datafile(dat, bmps, layout, out):
    """One dat call from scratch, objects in command-line order, stripped of dates and paths,
    so the same pictures always give the same bytes."""
    tmp = out + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    cmd = [dat, "-a", "-n0", "-s1", "-bpp", "16", "-c1", "-t", "BMP", tmp] + bmps
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0 or not os.path.exists(tmp):
        sys.exit("dat failed:\n" + result.stdout)
    listing = subprocess.run([dat, "-l", tmp], stdout=subprocess.PIPE, text=True, check=True)
    found = re.findall(r"^- BMP\s+- (\S+)\s+- bitmap \((\d+)x(\d+), 16 bit\)$",
                       listing.stdout, re.M)
    want = [(name.upper() + "_BMP", str(w), str(h)) for name, w, h in layout]
    if found != want:
        os.remove(tmp)
        sys.exit("images.dat does not hold the expected %d pictures:\n%s"
                 % (len(layout), listing.stdout))
    os.replace(tmp, out)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True, help="images.dat to write")
    ap.add_argument("--work", required=True, help="directory for the intermediate BMPs")
    ap.add_argument("--table", required=True, help="base/resources.cpp, whose order to follow")
    ap.add_argument("--dat", default="dat")
    ap.add_argument("--rsvg", default="rsvg-convert")
    args = ap.parse_args()

    here = os.path.dirname(os.path.abspath(__file__))
    os.makedirs(args.work, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=args.work) as scratch:
        pics = pictures(args.rsvg, os.path.join(here, "icon.svg"), scratch)
    layout = object_list.images(args.table)
    problems = check_pictures(pics, layout)
    if problems:
        sys.exit("pictures are wrong:\n  " + "\n  ".join(problems))

    bmps = []
    for name, _, _ in layout:
        path = os.path.join(args.work, name + ".bmp")
        pics[name].save(path, "BMP")
        bmps.append(path)
    build_datafile(args.dat, bmps, layout, args.out)


if __name__ == "__main__":
    main()
