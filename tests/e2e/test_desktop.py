#!/usr/bin/python3
"""End to end: the window as the desktop sees it, its class (which ties it to the menu entry) and
its icon, read back from the X server."""

import ctypes
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import BUILD_DIR, Game, setting_file  # noqa: E402
from xserver import libx11, open_display  # noqa: E402

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DESKTOP_ENTRY = os.path.join(REPO, "packaging", "brondel.game.brondel.desktop")
ICON_XPM = os.path.join(BUILD_DIR, "generated", "brondel_icon.xpm")
ALL_PLANES = 0xFFFFFFFFFFFFFFFF
Z_PIXMAP = 2


def read_xpm(path):
    """The XPM the build drew from icon.svg: width, height and rows of (r, g, b) or None where
    the icon is transparent."""
    with open(path) as f:
        lines = re.findall(r'"([^"]*)"', f.read())
    width, height, ncolours, cpp = (int(n) for n in lines[0].split())
    colours = {}
    for line in lines[1:1 + ncolours]:
        value = line[cpp:].split()[-1]
        colours[line[:cpp]] = None if value == "None" else tuple(
            int(value[i:i + 2], 16) for i in (1, 3, 5))
    rows = [[colours[row[i:i + cpp]] for i in range(0, width * cpp, cpp)]
            for row in lines[1 + ncolours:1 + ncolours + height]]
    return width, height, rows


def read_pixmap(display, pixmap):
    """A pixmap of the X server: width, height and rows of pixel values."""
    x11 = libx11()
    dpy = open_display(display)
    try:
        root = ctypes.c_ulong()
        x, y = ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = (ctypes.c_uint() for _ in range(4))
        if not x11.XGetGeometry(dpy, pixmap, root, x, y, width, height, border, depth):
            raise RuntimeError("no pixmap 0x%x" % pixmap)
        image = x11.XGetImage(dpy, pixmap, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
        rows = [[x11.XGetPixel(image, i, j) for i in range(width.value)]
                for j in range(height.value)]
        x11.XDestroyImage(image)
        return width.value, height.value, rows
    finally:
        x11.XCloseDisplay(dpy)


class WindowOnTheDesktop(unittest.TestCase):
    def test_class_matches_the_menu_entry_and_the_icon_is_the_games(self):
        with open(DESKTOP_ENTRY) as f:
            wm_class = re.search(r"^StartupWMClass=(.*)$", f.read(), re.M)
        self.assertIsNotNone(wm_class, "the desktop entry names no StartupWMClass")

        with Game(files={"cm.dat": setting_file(4)}) as game:
            props = game.run_x("xprop", "-id", str(game.window), "WM_CLASS", "WM_HINTS").stdout
            self.assertIn('WM_CLASS(STRING) = "brondel", "%s"' % wm_class.group(1), props)
            icon = re.search(r"bitmap id # to use for icon: (0x[0-9a-f]+)", props)
            mask = re.search(r"bitmap id # of mask for icon: (0x[0-9a-f]+)", props)
            self.assertTrue(icon and mask, "no icon with a mask in WM_HINTS:\n" + props)
            shown = read_pixmap(game.display, int(icon.group(1), 16))
            shown_mask = read_pixmap(game.display, int(mask.group(1), 16))

        width, height, expected = read_xpm(ICON_XPM)
        self.assertEqual(shown[:2], (width, height))
        self.assertEqual(shown_mask[:2], (width, height))
        wrong = []
        for y in range(height):
            for x in range(width):
                pixel, opaque = shown[2][y][x], shown_mask[2][y][x]
                rgb = ((pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255) if opaque else None
                if rgb != expected[y][x]:
                    wrong.append((x, y, rgb, expected[y][x]))
        self.assertEqual(wrong[:5], [], "%d of %d icon pixels differ from the game's icon"
                         % (len(wrong), width * height))


if __name__ == "__main__":
    unittest.main()
