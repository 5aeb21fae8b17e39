"""tools/xdirect.py: what the benchmarks ask of X directly, where running xdotool or taking a
screenshot for every step would swamp the milliseconds they measure: a virtual display of their
own, XTEST key events, and pixels read back from a window."""

import ctypes
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
# start_xvfb is the benchmarks' too, through this module.
from xserver import libx11, open_display, start_xvfb  # noqa: E402,F401


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_uint8)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class Display:
    """A connection of its own to an X display, for key events and reading pixels back."""

    def __init__(self, name):
        self.x = libx11()
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.d = open_display(name)
        self.root = self.x.XDefaultRootWindow(self.d)

    def keycode(self, name):
        return self.x.XKeysymToKeycode(self.d, self.x.XStringToKeysym(name.encode()))

    def key(self, key, down):
        """Presses or releases a key, given by its keycode or its keysym name ("Left")."""
        code = self.keycode(key) if isinstance(key, str) else key
        self.xtst.XTestFakeKeyEvent(self.d, code, 1 if down else 0, 0)
        self.x.XFlush(self.d)

    def image(self, x, y, w, h, window=None):
        """The w x h pixels at (x, y) of a window (default: the root) as (bytes, bytes a row,
        bytes a pixel), each pixel blue, green, red first; None when the window is gone."""
        address = self.x.XGetImage(self.d, self.root if window is None else window, x, y, w, h,
                                   0xFFFFFFFF, 2)  # all planes, ZPixmap
        if not address:
            return None
        img = ctypes.cast(address, ctypes.POINTER(XImage))
        im = img.contents
        data = ctypes.string_at(im.data, im.bytes_per_line * h)
        result = data, im.bytes_per_line, im.bits_per_pixel // 8
        im.destroy_image(ctypes.cast(img, ctypes.c_void_p))
        return result

    def pixel(self, x, y):
        """The root window's pixel at (x, y), as its bytes."""
        data, _, step = self.image(x, y, 1, 1)
        return data[:step]
