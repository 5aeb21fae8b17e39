"""End-to-end harness: runs the real game in a virtual X display and looks at it.

Each `Game` gets its own Xvfb (display number chosen by Xvfb), a temporary working directory
holding links to the build's images.dat and sounds.dat plus the state files a test chooses, and a
temporary HOME whose .asoundrc sends all sound to a raw file, so the music can be measured. Only
the Python standard library is used; run the tests with /usr/bin/python3.

    import unittest
    from harness import Game, setting_file

    class MenuTest(unittest.TestCase):
        def test_down_moves_the_highlight(self):
            with Game(files={"cm.dat": setting_file(4)}) as game:
                game.wait_for_menu()                  # intro, fade, then the menu (~4 s)
                game.press("Down")
                game.wait_for("imenu[3]", 0, 189)     # item 1 highlighted
                game.press("Escape")
                self.assertEqual(game.wait_exit(), 0)

Game(files=None, faketime=None, resources=("images.dat", "sounds.dat"), display=True,
             program=None, screen=XVFB_SCREEN, env=None, args=(), desktop=None,
             window_manager=None, home_files=None, paced_audio=False)
    files: {name: bytes} written into the working directory before the start (highscore.dat,
        cm.dat, so.dat, or a damaged images.dat); a name mapped to None is left out, and one
        mapped to a function is made by calling it with the path (a directory, a FIFO...).
    faketime: e.g. "2026-01-01 12:00:00" (UTC) or seconds since 1970: time(NULL) returns exactly
        this for the whole run, so every srand(time(NULL)) gets the same seed and the stones are
        known. Only time() is replaced (frozen_time.c): the clocks behind Allegro's timer and
        rest() run on, which libfaketime's frozen clock would stop.
    resources: which of the build's resource files are linked into the working directory.
    display: False runs the game with no DISPLAY at all.
    prefix: a command the game is run under, e.g. ("prlimit", "--fsize=1000", "--").
    as_player: runs the game as a player, whom file modes bind: as the user nobody when the tests
        run as root (root may write any file), with the temporary folders opened to it and the
        game copied there; an ordinary user running the tests is a player already.
    prepare: called with the working directory once the files are in place, before the start
        (links, modes).
    program: another copy of brondel to run (the music's patches.dat is looked for beside it).
    screen: the Xvfb screen, "WxHxDEPTH"; the default is too small for the window to scale up.
    env: variables added to the game's environment (BRONDEL_SCALE and XDG_CONFIG_HOME are
        otherwise left out, so the configuration folder is the temporary HOME's .config).
    desktop: called with the game once its display is up, before the game starts, to set the
        display up (monitors, the pointer, a window manager); the processes it returns are ended
        with the display. game.run_x and game.display are usable in it.
    args: the game's command-line arguments, e.g. ("--fullscreen",).
    home_files: {path under HOME: bytes} written before the start, e.g. the configuration folder's
        files; a path mapped to a function is made by calling it with the full path.
    paced_audio: the captured sound is taken from the game no faster than it plays (through a
        FIFO), so that it is the sound a player hears, in time, and not the stretched one that the
        null device behind the file sink otherwise lets the library mix.
    window_manager: a window manager's command (e.g. ("openbox",)) run on the display before the
        game, with the temporary HOME; the start waits until it has announced itself.
  Entering the `with` block starts the game (and, with a display, waits for its window).
  game.press(key, hold=0.1)    press and release one key (xdotool keysym names: Up, Down, Left,
                               Right, Return, space, Escape, BackSpace, p, a..z); the key stays
                               down `hold` seconds, since the game reads key[] after the press
  game.keys(*names)            press several keys one after the other
  game.key_down(k) / key_up(k) hold a key across several steps
  game.type_text("abc")        press each letter
  game.close_window()          the window's close button (a WM_DELETE_WINDOW message)
  game.lose_display()          kills the game's X server, as the end of a desktop session does
  game.signal(signum)          sends the game a signal (SIGTERM, SIGHUP: a logout)
  game.pid                     the game's process id (of the prefix when one is given)
  game.capture() -> Image      the window's 400 x 500 pixels now; a window enlarged by s must
                               show every pixel as an s x s square, and is reduced by s
  game.capture_window() -> Image   the window's pixels at its own size
  game.window_geometry() -> (x, y, width, height)   the window's place on the screen
  game.wait_for(what, x=0, y=0, timeout=10) -> Image
                               what is a picture name (see picture()) expected at (x, y), or a
                               predicate Image -> bool; fails the test, saving the last capture
  game.shows(name, x, y, image=None) -> bool   one comparison without waiting
  game.wait_still(quiet=0.6, timeout=10) -> Image
                               until the window stays unchanged for `quiet` seconds (a screen
                               drawn row by row, which drops keys until it is done)
  game.wait_for_menu(item=0)   the main menu with `item` highlighted (the items 0..4 at y 139+50i),
                               and past the pause that drops the keys pressed as it shows
  game.audio_mark() -> int     a position in the captured sound
  game.audio_rms(since=0, until=None) -> float  RMS of the captured sound (signed 16-bit units)
  game.wait_exit(timeout=10) -> int   the exit status (the game is killed if it does not end)
  game.stdout, game.stderr     what the game printed, once it has ended
  game.state(name) -> bytes or None   a file of the working directory (state files)
  game.workdir                 the working directory's path
  game.display, game.window    the X display (":3") and the window id, for other X tools:
  game.run_x(*command) -> subprocess.CompletedProcess   runs e.g. ("xwininfo", "-root",
                               "-children") on the game's display, output as text, never raising

picture(name) -> Image   a picture of images.dat by the handle name of base/resources.cpp:
    "background", "background_credits", "imenu[1]", "settings_imusic[4]", ...; "icon32" and
    "icon64" for the two pictures without a handle.
setting_file(value) -> bytes   the bytes of cm.dat or so.dat holding `value`, as the game writes them.
Image: .width, .height, .pixel(x, y) -> (r, g, b), .crop(x, y, w, h), .save_png(path),
    .matches(picture, x, y, tolerance=TOLERANCE) -> bool (the picture's magenta pixels are skipped:
    they are transparent when the game draws it), .mismatches(picture, x, y) -> count.
    A part of a picture: picture("background_play").crop(166, 49, 200, 400).

The screen runs at 16 bits and the X server shows it at 24; the dump expands 16 to 24 bits its
own way, so channels may differ by a few units: TOLERANCE allows that and no more.

Environment: BRONDEL_BUILD_DIR (the build directory: brondel, images.dat, sounds.dat,
patches.dat), BRONDEL_DUMP_IMAGES (the dump_images tool), BRONDEL_FROZEN_TIME_LIB (the time()
shim), BRONDEL_E2E_ARTIFACTS (where captures of failed waits go; default BUILD_DIR/e2e-artifacts).
CMake sets all but the last; without them the paths default to the repository's build/.
"""

import array
import calendar
import ctypes
import math
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

import PIL.Image

from xserver import libx11, open_display, start_xvfb

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD_DIR = os.path.abspath(
    os.environ.get("BRONDEL_BUILD_DIR", os.path.join(HERE, "..", "..", "build")))
BRONDEL = os.path.join(BUILD_DIR, "brondel")
DUMP_IMAGES = os.environ.get("BRONDEL_DUMP_IMAGES",
                             os.path.join(BUILD_DIR, "tests", "e2e", "dump_images"))
ARTIFACTS = os.environ.get("BRONDEL_E2E_ARTIFACTS", os.path.join(BUILD_DIR, "e2e-artifacts"))

WIDTH, HEIGHT = 400, 500
# Larger than the window, so that nothing of it is ever cut off.
XVFB_SCREEN = "640x600x24"
BYTES_A_SECOND = 44100 * 4  # the library's ALSA output: 44100 Hz, 16-bit stereo
TOLERANCE = 12
MASK = (255, 0, 255)
FROZEN_TIME_LIB = os.environ.get("BRONDEL_FROZEN_TIME_LIB",
                                 os.path.join(BUILD_DIR, "tests", "e2e", "libfrozen_time.so"))
# The menu items' rows and their pictures: item i at y 139 + 50 i, imenu[2i] plain, [2i+1] lit.
MENU_Y = [139 + 50 * i for i in range(5)]
MENU_SETTLE = 0.25  # s: four times the pause after a menu is drawn


def setting_file(value):
    """cm.dat / so.dat as the game writes them: decimal, zero-filled to 100 bytes, complemented."""
    field = str(value).encode().ljust(100, b"\0")
    return bytes(255 - b for b in field) + b"\n"


class Image:
    """An RGB picture: rows top to bottom, 3 bytes a pixel."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i:i + 3])

    def crop(self, x, y, w, h):
        rows = [self.rgb[3 * ((y + r) * self.width + x):3 * ((y + r) * self.width + x + w)]
                for r in range(h)]
        return Image(w, h, b"".join(rows))

    def save_png(self, path):
        ppm = b"P6 %d %d 255\n" % (self.width, self.height) + self.rgb
        subprocess.run(["convert", "ppm:-", path], input=ppm, check=True)

    def mismatches(self, picture, x, y, tolerance=TOLERANCE, limit=None):
        """Pixels of `picture` drawn at (x, y) that this image does not show."""
        if x < 0 or y < 0 or x + picture.width > self.width or y + picture.height > self.height:
            return picture.width * picture.height
        bad = 0
        for row in range(picture.height):
            mine = self.rgb[3 * ((y + row) * self.width + x):][:3 * picture.width]
            theirs = picture.rgb[3 * row * picture.width:][:3 * picture.width]
            if mine == theirs:
                continue
            for i in range(0, 3 * picture.width, 3):
                want = theirs[i:i + 3]
                if tuple(want) == MASK:
                    continue
                if (abs(mine[i] - want[0]) > tolerance or abs(mine[i + 1] - want[1]) > tolerance
                        or abs(mine[i + 2] - want[2]) > tolerance):
                    bad += 1
                    if limit is not None and bad >= limit:
                        return bad
        return bad

    def reduced(self, s):
        """Every s x s square as one pixel; None when a square is not of one colour."""
        if self.width % s or self.height % s:
            return None
        stride = 3 * self.width
        rows = []
        for y in range(0, self.height, s):
            row = self.rgb[y * stride:(y + 1) * stride]
            if any(self.rgb[(y + k) * stride:(y + k + 1) * stride] != row for k in range(1, s)):
                return None
            first = [row[c::3 * s] for c in range(3)]
            if any(row[3 * k + c::3 * s] != first[c] for k in range(1, s) for c in range(3)):
                return None
            small = bytearray(stride // s)
            small[0::3], small[1::3], small[2::3] = first
            rows.append(bytes(small))
        return Image(self.width // s, self.height // s, b"".join(rows))

    def matches(self, pic, x, y, tolerance=TOLERANCE):
        if isinstance(pic, str):
            pic = picture(pic)
        return self.mismatches(pic, x, y, tolerance, limit=1) == 0


def read_bmp(path):
    """A BMP file, such as Allegro's save_bitmap writes."""
    with PIL.Image.open(path) as bmp:
        rgb = bmp.convert("RGB")
    return Image(rgb.width, rgb.height, rgb.tobytes())


def read_xwd(data, x, y, width, height):
    """The area (x, y, width, height) of a TrueColor XWD dump of depth 24, as `xwd -root` writes
    it (3 or 4 bytes a pixel). Pillow has no XWD reader, so the header says where the pixels lie
    and in which byte order, and Pillow's raw decoder unpacks them."""
    (header_size, _, _, depth, screen_width, screen_height, _, byte_order, _, _, _,
     bits_per_pixel, bytes_per_line, _, red_mask, green_mask, blue_mask, _, _,
     ncolors) = struct.unpack_from(">20I", data, 0)
    if depth != 24 or bits_per_pixel not in (24, 32):
        raise ValueError("xwd: depth %d, %d bits per pixel" % (depth, bits_per_pixel))
    size = bits_per_pixel // 8
    # The raw mode names each byte of a pixel in memory order, such as "BGRX".
    layout = ["X"] * size
    for channel, mask in zip("RGB", (red_mask, green_mask, blue_mask)):
        offset = (mask & -mask).bit_length() // 8
        layout[size - 1 - offset if byte_order != 0 else offset] = channel
    start = header_size + 12 * ncolors
    shot = PIL.Image.frombuffer("RGB", (screen_width, screen_height), data[start:], "raw",
                                "".join(layout), bytes_per_line, 1)
    return Image(width, height, shot.crop((x, y, x + width, y + height)).tobytes())


_pictures = None


def picture(name):
    """A picture of images.dat by handle name, as the game has it at 16 bits (see the docstring)."""
    global _pictures
    if _pictures is None:
        folder = tempfile.mkdtemp(prefix="brondel-pictures-")
        try:
            subprocess.run([DUMP_IMAGES, os.path.join(BUILD_DIR, "images.dat"), folder],
                           check=True)
            _pictures = {f[:-4]: read_bmp(os.path.join(folder, f)) for f in os.listdir(folder)}
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    return _pictures[name]


def send_client_message(display, window, message_type, data, to_root=False):
    """A 32-bit client message about the window, to the window itself or, as a window manager's
    requests go, to the root window (message_type a name such as b"_NET_WM_STATE"; data up to
    five items, atom names among them as bytes)."""
    x11 = libx11()

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 12)]  # an XEvent is 24 longs

    dpy = open_display(display)
    try:
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = window
        event.message_type = x11.XInternAtom(dpy, message_type, 0)
        event.format = 32
        for i, item in enumerate(data):
            event.data[i] = x11.XInternAtom(dpy, item, 0) if isinstance(item, bytes) else item
        destination = x11.XDefaultRootWindow(dpy) if to_root else window
        # SubstructureRedirect | SubstructureNotify reach the window manager at the root.
        mask = (1 << 20) | (1 << 19) if to_root else 0
        if not x11.XSendEvent(dpy, destination, 0, mask, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        x11.XFlush(dpy)
    finally:
        x11.XCloseDisplay(dpy)


def _send_delete_window(display, window):
    """What a window manager does when the close button is clicked: a WM_DELETE_WINDOW message."""
    send_client_message(display, window, b"WM_PROTOCOLS", [b"WM_DELETE_WINDOW", 0])


def _pace_sound(fifo, path):
    """Takes the game's sound out of the FIFO no faster than it plays, into the file at path.

    The null device behind the file sink asks for sound as fast as the library can mix it, so a
    plain file holds the notes of one second spread over several, and a tune's rhythm, its loudness
    and the place of its notes' ends are not what a player hears. Read at the sound's own rate,
    the FIFO holds the library back to it."""
    with open(fifo, "rb", buffering=0) as source, open(path, "wb", buffering=0) as sink:
        start = time.monotonic()
        taken = 0
        while True:
            due = start + taken / BYTES_A_SECOND
            wait = due - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            data = source.read(BYTES_A_SECOND // 50)
            if not data:
                return
            sink.write(data)
            taken += len(data)


def start_window_manager(command, env, home, timeout=10):
    """Starts a window manager's command on env's display and returns its process once it serves
    requests. openbox sets _NET_SUPPORTING_WM_CHECK before it serves them, and a window mapped in
    that gap waits in openbox's own queue until some other event reaches it (2 starts in 200 on a
    busy machine): openbox is waited for by the command it runs once it has started (--startup),
    another window manager by its check window."""
    command = list(command)
    started = None
    if os.path.basename(command[0]) == "openbox":
        started = os.path.join(home, "window-manager-started")
        if os.path.exists(started):
            os.remove(started)
        command += ["--startup", "touch " + started]
    wm = subprocess.Popen(command, env=dict(env, HOME=home), stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          start_new_session=True)

    def ready():
        if started:
            return os.path.exists(started)
        return "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                             env=env, capture_output=True, text=True,
                                             timeout=10).stdout

    deadline = time.monotonic() + timeout
    while not ready():
        if time.monotonic() > deadline or wm.poll() is not None:
            wm.kill()
            wm.wait()
            raise RuntimeError("the window manager %s did not start" % command[0])
        time.sleep(0.02)
    return wm


class Game:
    """One run of the real game; see the module docstring."""

    def __init__(self, files=None, faketime=None, resources=("images.dat", "sounds.dat"),
                 display=True, prefix=(), as_player=False, prepare=None, program=None,
                 screen=XVFB_SCREEN, env=None, args=(), desktop=None, window_manager=None,
                 home_files=None, paced_audio=False):
        self.prefix = list(prefix)
        self.paced_audio = paced_audio
        self.args = list(args)
        self.desktop = desktop
        self._desktop_procs = []
        # An ordinary user running the tests is a player already; root becomes nobody.
        self.as_player = as_player and os.geteuid() == 0
        self.prepare = prepare
        self.program = program or BRONDEL
        self.files = dict(files or {})
        self.screen = screen
        self.env = dict(env or {})
        self.window_manager = window_manager
        self.args = list(args)
        self.home_files = dict(home_files or {})
        self._wm = None
        self.faketime = faketime
        self.resources = resources
        self.use_display = display
        self.display = None
        self.window = None
        self.stdout = self.stderr = None
        self._xvfb = self._game = None
        self._root = tempfile.mkdtemp(prefix="brondel-e2e-")
        self.workdir = os.path.join(self._root, "work")
        self.home = os.path.join(self._root, "home")
        self.audio_path = os.path.join(self._root, "audio.raw")

    # -- starting and ending -----------------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, kind, value, traceback):
        if kind is not None and self.window is not None and self._game.poll() is None:
            try:
                self._save_capture(self.capture(), "failure")
            except Exception:
                pass
        self.stop()
        return False

    def start(self):
        os.makedirs(self.workdir)
        os.makedirs(self.home)
        for name in self.resources:
            source = os.path.join(BUILD_DIR, name)
            target = os.path.join(self.workdir, name)
            # The build may lie where the player cannot reach it (a clone in root's 0700 home).
            if self.as_player:
                shutil.copyfile(source, target)
            else:
                os.symlink(source, target)
        for name, data in self.files.items():
            path = os.path.join(self.workdir, name)
            if os.path.lexists(path):
                os.remove(path)
            if callable(data):
                data(path)
            elif data is not None:
                with open(path, "wb") as f:
                    f.write(data)
        for name, data in self.home_files.items():
            path = os.path.join(self.home, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            if callable(data):
                data(path)
            else:
                with open(path, "wb") as f:
                    f.write(data)
        sink = self.audio_path
        if self.paced_audio:
            sink = os.path.join(self._root, "audio.fifo")
            os.mkfifo(sink)
            threading.Thread(target=_pace_sound, args=(sink, self.audio_path), daemon=True).start()
        with open(os.path.join(self.home, ".asoundrc"), "w") as f:
            f.write('pcm.!default { type file; slave.pcm "nullpcm"; file "%s"; format "raw" }\n'
                    'pcm.nullpcm { type null }\n' % sink)

        program = self.program
        if self.as_player:
            # A copy of the game, with the patches it looks for beside itself, where the player
            # can run it wherever the build lies.
            bin_dir = os.path.join(self._root, "bin")
            os.makedirs(bin_dir)
            program = shutil.copy(self.program, bin_dir)
            patches = os.path.join(os.path.dirname(self.program), "patches.dat")
            if os.path.exists(patches):
                shutil.copy(patches, bin_dir)
            for folder in (self._root, bin_dir, self.workdir, self.home):
                os.chmod(folder, 0o777)
        command = self.prefix + [program] + self.args
        if self.as_player:
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
        if self.prepare:
            self.prepare(self.workdir)

        env = dict(os.environ, HOME=self.home)
        env.pop("DISPLAY", None)
        env.pop("BRONDEL_SCALE", None)
        env.pop("XDG_CONFIG_HOME", None)
        env.update(self.env)
        if self.use_display:
            self._start_xvfb()
            env["DISPLAY"] = self.display
            if self.window_manager:
                self._start_window_manager()
            if self.desktop:
                self._desktop_procs = list(self.desktop(self) or [])
        if self.faketime is not None:
            seconds = self.faketime
            if isinstance(seconds, str):
                seconds = calendar.timegm(time.strptime(seconds, "%Y-%m-%d %H:%M:%S"))
            shim = FROZEN_TIME_LIB
            if self.as_player:
                shim = shutil.copy(shim, os.path.join(self._root, "bin"))
            env.update(LD_PRELOAD=shim, BRONDEL_FROZEN_TIME=str(int(seconds)))
        self._game = subprocess.Popen(command, cwd=self.workdir, env=env,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, start_new_session=True)
        if self.use_display:
            self._wait_window()

    def _start_xvfb(self):
        self._xvfb, self.display = start_xvfb(self.screen, "-noreset")

    def _start_window_manager(self):
        self._wm = start_window_manager(self.window_manager, self._xenv(), self.home)

    def _xenv(self):
        return dict(os.environ, DISPLAY=self.display)

    def run_x(self, *command):
        return subprocess.run(command, env=self._xenv(), capture_output=True, text=True,
                              timeout=10)

    def _wait_window(self, timeout=60):
        # A game that ends before showing its window leaves self.window None: wait_exit() and
        # stderr tell why, and any look at the window fails. The limit is for a hang: a window
        # shows within a few seconds, but a machine busy with other builds has taken over 15.
        deadline = time.monotonic() + timeout
        seen = None
        while self._game.poll() is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Brondel$"],
                                   env=self._xenv(), capture_output=True, text=True)
            if found.returncode == 0 and found.stdout.split():
                window = seen = int(found.stdout.split()[0])
                focus = subprocess.run(["xdotool", "windowfocus", "--sync", str(window)],
                                       env=self._xenv(), capture_output=True, timeout=10)
                if focus.returncode == 0:
                    self.window = window
                    return
                # The window went away again: the game is ending (a missing images.dat).
                try:
                    self._game.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    pass
            if time.monotonic() > deadline:
                if seen is not None:
                    raise AssertionError("the window 0x%x took no focus within %d s" % (seen, timeout))
                raise AssertionError("no window named Brondel within %d s\n%s" %
                                     (timeout, self._start_state()))
            time.sleep(0.05)

    def _start_state(self):
        """What a game that shows no window is doing: the top-level windows of the display, and
        where each of its threads waits in the kernel."""
        tree = self.run_x("xwininfo", "-root", "-children").stdout
        lines = ["windows of the display:"] + tree.splitlines()[-20:]
        task = "/proc/%d/task" % self._game.pid
        try:
            for tid in sorted(os.listdir(task)):
                with open(os.path.join(task, tid, "wchan")) as w, \
                        open(os.path.join(task, tid, "stat")) as st:
                    lines.append("thread %s: %s, waiting in %s" %
                                 (tid, st.read().split(")")[-1].split()[0], w.read() or "-"))
        except OSError as e:
            lines.append("threads: %s" % e)
        return "\n".join(lines)

    def wait_exit(self, timeout=10):
        """The game's exit status; a game still running after `timeout` seconds is killed."""
        try:
            out, err = self._game.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(self._game.pid, signal.SIGKILL)
            out, err = self._game.communicate()
            self.stdout, self.stderr = out.decode(errors="replace"), err.decode(errors="replace")
            raise AssertionError("brondel still running after %g s" % timeout)
        self.stdout, self.stderr = out.decode(errors="replace"), err.decode(errors="replace")
        return self._game.returncode

    def stop(self):
        procs = [self._game, *self._desktop_procs, self._wm, self._xvfb]
        for proc in procs:
            if proc is not None and proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        for proc in procs:
            if proc is not None:
                proc.communicate()
        shutil.rmtree(self._root, ignore_errors=True)

    # -- keys and the window -----------------------------------------------------------------

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self._xenv(), check=True, timeout=10)

    def press(self, key, hold=0.1):
        self._xdotool("keydown", key, "sleep", str(hold), "keyup", key)

    def keys(self, *names, pause=0.15):
        for name in names:
            self.press(name)
            time.sleep(pause)

    def key_down(self, key):
        self._xdotool("keydown", key)

    def key_up(self, key):
        self._xdotool("keyup", key)

    def type_text(self, text, pause=0.1):
        for letter in text:
            self.press(letter)
            time.sleep(pause)

    def close_window(self):
        _send_delete_window(self.display, self.window)

    def lose_display(self):
        os.killpg(self._xvfb.pid, signal.SIGKILL)
        self._xvfb.wait()

    def signal(self, signum):
        os.kill(self._game.pid, signum)

    @property
    def pid(self):
        """The process id of what was started: the game, unless a prefix runs it."""
        return self._game.pid

    # -- looking -----------------------------------------------------------------------------

    def capture(self):
        """The game's 400 x 500 picture: the window, reduced by its scale when it is larger."""
        image = self.capture_window()
        scale = image.width // WIDTH
        if scale == 1:
            return image
        small = image.reduced(scale)
        if small is None:
            raise AssertionError("the %d x %d window is not made of %d x %d squares: %s" % (
                image.width, image.height, scale, scale, self._save_capture(image, "squares")))
        return small

    def capture_window(self):
        """The window's pixels at its own size."""
        if self.window is None:
            raise AssertionError("brondel ended (status %s) before its window showed"
                                 % self._game.poll())
        shot = subprocess.run(["xwd", "-root", "-silent"], env=self._xenv(), check=True,
                              capture_output=True, timeout=10).stdout
        return read_xwd(shot, *self.window_geometry())

    def window_geometry(self):
        """The window's place on the screen and its size: (x, y, width, height)."""
        # xwininfo, not xdotool, whose place is off by the frame under a window manager.
        info = subprocess.run(["xwininfo", "-id", str(self.window)], env=self._xenv(), check=True,
                              capture_output=True, text=True, timeout=10).stdout
        place = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
        return (int(place["Absolute upper-left X"]), int(place["Absolute upper-left Y"]),
                int(place["Width"]), int(place["Height"]))

    def shows(self, name, x, y, image=None):
        return (image or self.capture()).matches(picture(name), x, y)

    def wait_for(self, what, x=0, y=0, timeout=10):
        """Waits until the window shows picture `what` at (x, y), or predicate `what` holds."""
        test = what if callable(what) else (lambda image: image.matches(picture(what), x, y))
        deadline = time.monotonic() + timeout
        while True:
            image = self.capture()
            if test(image):
                return image
            if time.monotonic() > deadline or self._game.poll() is not None:
                path = self._save_capture(image, "wait")
                described = what if isinstance(what, str) else getattr(what, "__name__", "?")
                raise AssertionError("window never showed %s at (%d, %d) within %g s%s; last "
                                     "capture: %s" % (described, x, y, timeout,
                                                      " (brondel ended)" if self._game.poll()
                                                      is not None else "", path))
            time.sleep(0.1)

    def wait_still(self, quiet=0.6, timeout=10):
        deadline = time.monotonic() + timeout
        last, since = self.capture(), time.monotonic()
        while time.monotonic() - since < quiet:
            if time.monotonic() > deadline:
                raise AssertionError("the window kept changing for %g s; last capture: %s"
                                     % (timeout, self._save_capture(last, "still")))
            time.sleep(0.1)
            image = self.capture()
            if image.rgb != last.rgb:
                last, since = image, time.monotonic()
        return last

    def wait_for_menu(self, item=0, timeout=15):
        """The main menu with `item` highlighted and the other four plain, ready for a key."""

        def menu(image):
            return all(image.matches(picture("imenu[%d]" % (2 * i + (i == item))), 0, MENU_Y[i])
                       for i in range(5))

        menu.__name__ = "the menu with item %d highlighted" % item
        image = self.wait_for(menu, timeout=timeout)
        # Every menu but the first is shown before its 60 ms pause, whose presses the game drops
        # on purpose; a test that pressed at once lost its key to it about once in ten runs on a
        # loaded machine.
        time.sleep(MENU_SETTLE)
        return image

    def _save_capture(self, image, what):
        os.makedirs(ARTIFACTS, exist_ok=True)
        path = os.path.join(ARTIFACTS, "%s-%s-%d.png" % (
            os.path.splitext(os.path.basename(sys.argv[0]))[0], what, int(time.time() * 1000)))
        image.save_png(path)
        return path

    # -- sound and files ---------------------------------------------------------------------

    def audio_mark(self):
        try:
            return os.path.getsize(self.audio_path)
        except FileNotFoundError:
            return 0

    def audio_rms(self, since=0, until=None):
        """RMS of the captured stereo 16-bit sound between two marks, 0 for silence."""
        try:
            with open(self.audio_path, "rb") as f:
                f.seek(since)
                data = f.read(-1 if until is None else until - since)
        except FileNotFoundError:
            return 0.0
        samples = array.array("H", data[:len(data) // 2 * 2])
        if not samples:
            return 0.0
        return math.sqrt(sum((s - 32768) ** 2 for s in samples) / len(samples))

    def state(self, name):
        path = os.path.join(self.workdir, name)
        try:
            with open(path, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None
        except PermissionError:
            # A file a test made unreadable to the player, read back by a player who owns it (an
            # ordinary user running the tests); its mode is left as it was.
            mode = os.stat(path).st_mode
            os.chmod(path, mode | 0o400)
            try:
                with open(path, "rb") as f:
                    return f.read()
            finally:
                os.chmod(path, mode)
