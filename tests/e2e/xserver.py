"""tests/e2e/xserver.py: a virtual X display of its own, and Xlib through ctypes, for the
end-to-end tests and the benchmarks alike (tools/ puts this folder on its path)."""

import ctypes
import ctypes.util
import os
import subprocess

_libx11 = None


def start_xvfb(screen, *options):
    """Starts Xvfb with one screen of the given "WxHxDEPTH" and any further options, on a display
    number it picks itself (so runs side by side do not collide), in a session of its own.
    Returns (process, ":N"); raises RuntimeError when it does not start."""
    read_end, write_end = os.pipe()
    try:
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp"]
            + list(options),
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        write_end = None
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
    finally:
        os.close(read_end)
        if write_end is not None:
            os.close(write_end)
    return xvfb, ":" + number.decode().strip()


def libx11():
    """libX11, loaded once, with the argument and result types of every call made of it here.
    Pointers to Xlib's structures come back as void pointers: a caller casts to its own."""
    global _libx11
    if _libx11 is None:
        x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        p, ulong, c_int, c_uint = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint
        types = {
            "XOpenDisplay": (p, [ctypes.c_char_p]),
            "XCloseDisplay": (c_int, [p]),
            "XFlush": (c_int, [p]),
            "XSync": (c_int, [p, c_int]),
            "XDefaultRootWindow": (ulong, [p]),
            "XInternAtom": (ulong, [p, ctypes.c_char_p, c_int]),
            "XSendEvent": (c_int, [p, ulong, c_int, ctypes.c_long, p]),
            "XGetGeometry": (c_int, [p, ulong, ctypes.POINTER(ulong)]
                             + [ctypes.POINTER(c_int)] * 2 + [ctypes.POINTER(c_uint)] * 4),
            "XGetImage": (p, [p, ulong, c_int, c_int, c_uint, c_uint, ulong, c_int]),
            "XGetPixel": (ulong, [p, c_int, c_int]),
            "XDestroyImage": (c_int, [p]),
            "XStringToKeysym": (ulong, [ctypes.c_char_p]),
            "XKeysymToKeycode": (ctypes.c_ubyte, [p, ulong]),
        }
        for name, (restype, argtypes) in types.items():
            function = getattr(x, name)
            function.restype = restype
            function.argtypes = argtypes
        _libx11 = x
    return _libx11


def open_display(name):
    """A connection to the X display name, from libx11(); raises RuntimeError when refused."""
    dpy = libx11().XOpenDisplay(name.encode())
    if not dpy:
        raise RuntimeError("cannot open display " + name)
    return dpy
