#!/usr/bin/python3
"""End to end: the window as the desktop sees it, its class (which ties it to the menu entry), its
icons, its process and its place among several monitors under a real window manager, read back
from the X server."""

import ctypes
import os
import re
import socket
import subprocess
import sys
import unittest
from tempfile import TemporaryDirectory

import PIL.Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import BUILD_DIR, Game, setting_file, start_window_manager  # noqa: E402
from xserver import libx11, open_display  # noqa: E402

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DESKTOP_ENTRY = os.path.join(REPO, "packaging", "example.c_seed_d07c85ba.brondel.desktop")
ICON_XPM = os.path.join(BUILD_DIR, "generated", "brondel_icon.xpm")
# The icon at each size the build draws, as PNG files beside the XPM.
SIZED_ICON = os.path.join(BUILD_DIR, "generated", "brondel_icon_%d.png")
QUIET = {"cm.dat": setting_file(4), "so.dat": setting_file(0)}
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


def net_wm_icons(xprop_value):
    """The icons of a _NET_WM_ICON printed by xprop as numbers: {size: [ARGB, ...]}."""
    values = [int(v) for v in xprop_value.split("=", 1)[1].split(",")]
    icons = {}
    while values:
        width, height = values[:2]
        icons[(width, height)] = values[2:2 + width * height]
        values = values[2 + width * height:]
    return icons


class WindowIdentity(unittest.TestCase):
    def test_the_window_names_its_process_and_machine_and_carries_every_icon_size(self):
        with Game(files=QUIET) as game:
            props = game.run_x("xprop", "-id", str(game.window), "-notype", "-f",
                               "_NET_WM_ICON", "32c", "=$0+", "_NET_WM_PID",
                               "WM_CLIENT_MACHINE", "_NET_WM_ICON").stdout
            game.close_window()
            self.assertEqual(game.wait_exit(), 0)
        lines = {line.split("=")[0].split(":")[0].strip(): line for line in props.splitlines()}
        self.assertEqual(lines.get("_NET_WM_PID"), "_NET_WM_PID = %d" % game.pid)
        self.assertEqual(lines.get("WM_CLIENT_MACHINE"),
                         'WM_CLIENT_MACHINE = "%s"' % socket.gethostname())
        icons = net_wm_icons(lines["_NET_WM_ICON"])
        self.assertLessEqual({(n, n) for n in (16, 32, 48, 64)}, set(icons))
        for (width, height), argb in icons.items():
            with self.subTest(size=width):
                self.assertEqual(width, height)
                with PIL.Image.open(SIZED_ICON % width) as png:
                    expected = [a << 24 | r << 16 | g << 8 | b
                                for r, g, b, a in png.convert("RGBA").getdata()]
                self.assertEqual(argb, expected, "the %d-pixel icon differs from the build's"
                                 % width)


# A 1920 x 1200 primary monitor with a 3840 x 2160 one to its right, on one X screen.
SMALL = (0, 0, 1920, 1200)
LARGE = (1920, 0, 3840, 2160)


def two_monitors_under_openbox(pointer, maps=None):
    """Two monitors under openbox, the pointer on the one given. With maps, the path
    of a file that records, from before the game starts, the root window's children as xev sees
    them: each window manager frame's place and size when it is mapped."""
    def set_up(game):
        watchers = []
        if maps:
            watchers.append(subprocess.Popen(
                ["xev", "-root", "-event", "substructure"],
                env=dict(os.environ, DISPLAY=game.display), stdin=subprocess.DEVNULL,
                stdout=open(maps, "w"), stderr=subprocess.DEVNULL, start_new_session=True))
        for name, (x, y, w, h), outputs in (("*small", SMALL, "screen"), ("large", LARGE, "none")):
            game.run_x("xrandr", "--setmonitor", name,
                       "%d/500x%d/300+%d+%d" % (w, h, x, y), outputs)
        game.run_x("xdotool", "mousemove", *map(str, pointer))
        config = os.path.join(game.home, "openbox.xml")
        with open(config, "w") as f:
            f.write("<openbox_config><placement><policy>Smart</policy>"
                    "<monitor>Primary</monitor></placement></openbox_config>\n")
        wm = start_window_manager(("openbox", "--sm-disable", "--config-file", config),
                                  dict(os.environ, DISPLAY=game.display), game.home)
        return [wm] + watchers
    return set_up


def frames_at_map(xev_output):
    """Each window's area (x, y, width, height) at its first map, in the order of the maps, from
    xev's report of the root window's children."""
    area = {}
    mapped = []
    event = None
    for line in xev_output.splitlines():
        if not line.startswith(" "):
            event = line.split(" ", 1)[0]
            continue
        window = re.search(r"\bwindow (0x[0-9a-f]+)", line)
        if event in ("CreateNotify", "ConfigureNotify") and window:
            place = re.search(r"\((-?\d+),(-?\d+)\), width (\d+), height (\d+)", line)
            if place:
                area[window.group(1)] = tuple(map(int, place.groups()))
        elif event == "MapNotify" and window and window.group(1) in area:
            if all(w != window.group(1) for w, _ in mapped):
                mapped.append((window.group(1), area[window.group(1)]))
    return [a for _, a in mapped]


def client_area(game):
    """Where the window's own pixels lie on the X screen: x, y, width, height."""
    info = game.run_x("xwininfo", "-id", str(game.window)).stdout
    field = {k.strip(): v.strip() for k, v in
             (line.split(":", 1) for line in info.splitlines() if ":" in line)}
    return tuple(int(field[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                         "Width", "Height"))


def lies_on(area, monitor):
    x, y, w, h = area
    mx, my, mw, mh = monitor
    return mx <= x and my <= y and x + w <= mx + mw and y + h <= my + mh


class WindowPlace(unittest.TestCase):
    def test_the_window_is_first_shown_on_the_monitor_that_chose_its_scale(self):
        # Openbox puts a new window on the primary monitor unless the window names its place;
        # the scale follows the pointer. The frame's place is read as it is mapped, not after.
        cases = [("the pointer on the large monitor", (3000, 1000), LARGE, (1600, 2000)),
                 ("the pointer on the primary", (500, 500), SMALL, (800, 1000))]
        for what, pointer, monitor, size in cases:
            with self.subTest(what):
                maps = os.path.join(self.enterContext(TemporaryDirectory()), "maps")
                with Game(files=QUIET, screen="5760x2160x24",
                          desktop=two_monitors_under_openbox(pointer, maps)) as game:
                    area = client_area(game)
                    hints = game.run_x("xprop", "-id", str(game.window),
                                       "WM_NORMAL_HINTS").stdout
                    game.close_window()
                    self.assertEqual(game.wait_exit(), 0)
                with open(maps) as f:
                    frames = [a for a in frames_at_map(f.read()) if a[2] >= size[0]]
                self.assertEqual(area[2:], size)
                self.assertTrue(lies_on(area, monitor), "the window lies at %s" % (area,))
                self.assertTrue(frames, "no frame was seen mapped")
                self.assertTrue(lies_on(frames[0], monitor),
                                "the frame was mapped at %s" % (frames[0],))
                if monitor != SMALL:
                    # Moved off the window manager's choice: without its position marked as the
                    # program's own, a window manager may put it back.
                    self.assertIn("user specified location", hints)


if __name__ == "__main__":
    unittest.main()
