"""The game's end-to-end test bed.

A Bed starts an X server of its own (Xvfb, 1024 x 768 unless a road asks for another size), the sample server on a free loopback port
with a chosen scenario, and the game program in a folder of its own next to a sample data set,
with dummy audio. It drives the program through the real input path (X events made with the XTest
extension, which reach the game through its window and input layers) and checks the road by what
the sample server logged and by pixels of the screen. Every step saves a screenshot
(<work>/<nn>-<step>.png).

Nothing sleeps and hopes: every wait polls an observable condition (a log line, a pixel, the
process state) until a deadline and fails with what it saw. Keys and buttons are held over frames
the program presented (the X server reports each frame put on the screen through its damage
extension), so a loaded machine drawing a frame in half a second loses no press.

Later game issues add steps (methods that combine the primitives below), not harnesses.
"""
import ctypes
import ctypes.util
import fcntl
import os
import re
import shutil
import signal
import struct
import subprocess
import time
import zlib

SCREEN_W, SCREEN_H = 1024, 768
# The program's frame limit in the bed (its "-maxfps" option).
MAX_FPS = 10


class BedFailure(AssertionError):
    pass


# ---- X11 and XTest through ctypes (libX11, libXtst) ----------------------------------------------

class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


@_X_ERROR_HANDLER
def _ignore_x_error(display, event):
    # A window listed a moment ago may be gone when its attributes are asked for (a box closed):
    # Xlib's own handler would end the bed's process; the call answers failure instead.
    return 0


def init_x_threads():
    """Lets several beds (threads) use their own X connections at once; call before any bed."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XInitThreads()
    x11.XSetErrorHandler.argtypes = [_X_ERROR_HANDLER]
    x11.XSetErrorHandler(_ignore_x_error)


class _XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _XShmSegmentInfo(ctypes.Structure):
    _fields_ = [("shmseg", ctypes.c_ulong), ("shmid", ctypes.c_int), ("shmaddr", ctypes.c_void_p),
                ("readOnly", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessage), ("pad", ctypes.c_long * 24)]


class XDisplay:
    """One connection to the bed's X server: pointer, keys and screen pixels."""

    def __init__(self, name, width=None, height=None):
        self.width, self.height = width or SCREEN_W, height or SCREEN_H
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XDestroyImage = None
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(name.encode())
        if not self.display:
            raise BedFailure("cannot open the X display " + name)
        self.root = self.x11.XDefaultRootWindow(self.display)
        # The bed's own X server repeats no key: on a loaded machine a press may be held past the
        # repeat delay, and a typed "sample" would reach the program as "sammmmmple".
        self.x11.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
        self.x11.XAutoRepeatOff(self.display)
        self._flush()
        self._start_frame_count()
        self._start_shared_screen()

    # ---- Screen copies through shared memory (the X shared memory extension) ----

    def _start_shared_screen(self):
        """A shared memory segment of the screen's size that the X server copies the screen (or a
        part of it) into: a copy through the X connection passes the 3 MB of a whole screen through
        the socket and took about 11 ms of the bed (and the X server's time besides); the shared
        copy is one copy by the server. Without the extension, or where the server cannot attach
        the segment, grab reads through the connection (XGetImage) as before."""
        self.shm = None
        try:
            xext = ctypes.CDLL(ctypes.util.find_library("Xext") or "libXext.so.6")
            libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
        except OSError:
            return
        xext.XShmQueryExtension.argtypes = [ctypes.c_void_p]
        if not xext.XShmQueryExtension(self.display):
            return
        x11 = self.x11
        x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
        x11.XDefaultVisual.restype = ctypes.c_void_p
        x11.XDefaultVisual.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        screen = x11.XDefaultScreen(self.display)
        self.shm_visual = x11.XDefaultVisual(self.display, screen)
        self.shm_depth = x11.XDefaultDepth(self.display, screen)
        libc.shmget.restype = ctypes.c_int
        libc.shmget.argtypes = [ctypes.c_int, ctypes.c_size_t, ctypes.c_int]
        libc.shmat.restype = ctypes.c_void_p
        libc.shmat.argtypes = [ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
        libc.shmdt.argtypes = [ctypes.c_void_p]
        libc.shmctl.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_void_p]
        # Four bytes a pixel (the 24-bit screen's pixels as the server keeps them), rows unpadded.
        size = self.width * self.height * 4
        shmid = libc.shmget(0, size, 0o1600)  # IPC_PRIVATE, IPC_CREAT | 0600
        if shmid < 0:
            return
        address = libc.shmat(shmid, None, 0)
        if address in (None, ctypes.c_void_p(-1).value):
            libc.shmctl(shmid, 0, None)  # IPC_RMID
            return
        info = _XShmSegmentInfo(0, shmid, address, 0)
        xext.XShmAttach.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XShmSegmentInfo)]
        xext.XShmDetach.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XShmSegmentInfo)]
        xext.XShmCreateImage.restype = ctypes.POINTER(_XImage)
        xext.XShmCreateImage.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_void_p,
                                         ctypes.POINTER(_XShmSegmentInfo), ctypes.c_uint, ctypes.c_uint]
        xext.XShmGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XImage), ctypes.c_int,
                                      ctypes.c_int, ctypes.c_ulong]
        attached = xext.XShmAttach(self.display, ctypes.byref(info))
        self._flush()
        # Marked for removal now: it goes once the bed and the server have let it go.
        libc.shmctl(shmid, 0, None)
        self.xext, self.libc, self.shm = xext, libc, info
        # A first copy proves the server attached it (it answers failure otherwise).
        if not attached or self._shared_copy(0, 0, 1, 1) is None:
            self._end_shared_screen()

    def _shared_copy(self, x, y, w, h):
        """The part (x, y, w, h) of the screen copied through the shared segment as (bytes, row
        stride), or None when the server refused."""
        image = self.xext.XShmCreateImage(self.display, self.shm_visual, self.shm_depth, 2, self.shm.shmaddr,
                                          ctypes.byref(self.shm), w, h)
        if not image:
            return None
        try:
            img = image.contents
            if img.bits_per_pixel != 32 or img.bytes_per_line * h > self.width * self.height * 4:
                return None
            if not self.xext.XShmGetImage(self.display, self.root, image, x, y, 0xFFFFFFFF):
                return None
            stride = img.bytes_per_line
            return ctypes.string_at(self.shm.shmaddr, stride * h), stride
        finally:
            self.x11.XFree(image)

    def _end_shared_screen(self):
        if self.shm is None:
            return
        self.xext.XShmDetach(self.display, ctypes.byref(self.shm))
        self._flush()
        self.libc.shmdt(self.shm.shmaddr)
        self.shm = None

    # ---- Frames the program presented (the X damage extension) ----

    def _start_frame_count(self):
        """Asks the X server to report drawing on the screen: the program presents each frame it
        draws by putting its picture into its window, which the server reports as damage. Without
        the extension (frames() then answers None) waits fall back to time alone."""
        self.damage = None
        self.frame_reports = 0
        name = ctypes.util.find_library("Xdamage") or "libXdamage.so.1"
        try:
            self.xdamage = ctypes.CDLL(name)
        except OSError:
            return
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        self.xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                       ctypes.POINTER(ctypes.c_int)]
        if not self.xdamage.XDamageQueryExtension(self.display, ctypes.byref(event_base), ctypes.byref(error_base)):
            return
        self.xdamage.XDamageCreate.restype = ctypes.c_ulong
        self.xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.xdamage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        self.x11.XPending.argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.damage_event = event_base.value  # XDamageNotify
        # One report when the screen's damage turns from empty to not empty (XDamageReportNonEmpty);
        # each look empties it again, so the next frame reports anew.
        self.damage = self.xdamage.XDamageCreate(self.display, self.root, 3)
        self._event = ctypes.create_string_buffer(192)
        self._flush()

    def frames(self):
        """How many times the screen was drawn on since the count started (frames presented, a
        frame or more per report: fewer counted, never more), or None without the extension."""
        if self.damage is None:
            return None
        self._flush()
        seen = False
        while self.x11.XPending(self.display) > 0:
            self.x11.XNextEvent(self.display, self._event)
            if ctypes.c_int.from_buffer(self._event).value == self.damage_event:
                seen = True
        if seen:
            self.frame_reports += 1
            self.xdamage.XDamageSubtract(self.display, self.damage, 0, 0)
            self._flush()
        return self.frame_reports

    def close(self):
        if self.display:
            self._end_shared_screen()
            self.x11.XCloseDisplay(self.display)
            self.display = None

    def _flush(self):
        self.x11.XSync(self.display, 0)

    def keycode(self, keysym_name):
        keysym = self.x11.XStringToKeysym(keysym_name.encode())
        code = self.x11.XKeysymToKeycode(self.display, keysym)
        if code == 0:
            raise BedFailure("no key for " + keysym_name)
        return code

    def key(self, keysym_name, down):
        self.xtst.XTestFakeKeyEvent(self.display, self.keycode(keysym_name), 1 if down else 0, 0)
        self._flush()

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self._flush()

    def button(self, number, down):
        self.xtst.XTestFakeButtonEvent(self.display, number, 1 if down else 0, 0)
        self._flush()

    def tap(self, number):
        """The button pressed and released in one go: both events reach the server together, as
        a quick click or a touchpad tap does, and a program reading its events once a frame finds
        them in one frame."""
        self.xtst.XTestFakeButtonEvent(self.display, number, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.display, number, 0, 0)
        self._flush()

    def top_window(self):
        """The top-level window on top of the others among those shown, as (id, width, height), or
        None."""
        x11 = self.x11
        x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                   ctypes.POINTER(ctypes.c_uint)]
        x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x11.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                              ctypes.byref(children), ctypes.byref(count)):
            raise BedFailure("cannot list the windows")
        windows = [children[i] for i in range(count.value)]
        if children:
            x11.XFree(children)
        # Listed from the bottom of the stack to its top; a window closed since is skipped.
        for window in reversed(windows):
            attributes = _XWindowAttributes()
            if x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)) and attributes.map_state == 2:
                return window, attributes.width, attributes.height
        return None

    def window_place(self, window):
        """A top-level window's place on the screen as (x, y, width, height), or None when it is
        gone."""
        self.x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
        attributes = _XWindowAttributes()
        if not self.x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return None
        return attributes.x, attributes.y, attributes.width, attributes.height

    def close_windows(self):
        """Asks every top-level window to close, as a window manager's close button does (the
        WM_DELETE_WINDOW message); answers how many were asked."""
        x11 = self.x11
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                   ctypes.POINTER(ctypes.c_uint)]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(_XEvent)]
        protocols = x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        delete = x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x11.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                              ctypes.byref(children), ctypes.byref(count)):
            raise BedFailure("cannot list the windows")
        windows = [children[i] for i in range(count.value)]
        if children:
            x11.XFree(children)
        for window in windows:
            event = _XEvent()
            event.xclient.type = 33  # ClientMessage
            event.xclient.window = window
            event.xclient.message_type = protocols
            event.xclient.format = 32
            event.xclient.data[0] = delete
            x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self._flush()
        return len(windows)

    def cursor_image(self):
        """The pointer's picture as the X server shows it (the XFixes extension): (width, height,
        pixels as 0xAARRGGBB row by row), or None without the extension."""
        if not hasattr(self, "xfixes"):
            self.xfixes = None
            try:
                lib = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
                event_base, error_base = ctypes.c_int(), ctypes.c_int()
                lib.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                     ctypes.POINTER(ctypes.c_int)]
                if lib.XFixesQueryExtension(self.display, ctypes.byref(event_base), ctypes.byref(error_base)):
                    lib.XFixesGetCursorImage.restype = ctypes.POINTER(_XFixesCursorImage)
                    lib.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
                    self.x11.XFree.argtypes = [ctypes.c_void_p]
                    self.xfixes = lib
            except OSError:
                pass
        if self.xfixes is None:
            return None
        image = self.xfixes.XFixesGetCursorImage(self.display)
        if not image:
            return None
        try:
            w, h = image.contents.width, image.contents.height
            pixels = [image.contents.pixels[i] & 0xFFFFFFFF for i in range(w * h)]
        finally:
            self.x11.XFree(image)
        return w, h, pixels

    def grab(self, rect=None):
        """The screen, or the part rect (x, y, w, h) of it, as a picture read by screen
        coordinates. A part costs the X server and the bed a fraction of a whole screen's copy:
        waits that look at a few places poll just the part that holds them."""
        x0, y0, w, h = rect if rect is not None else (0, 0, self.width, self.height)
        x1, y1 = min(x0 + w, self.width), min(y0 + h, self.height)
        x0, y0 = max(x0, 0), max(y0, 0)
        if x1 <= x0 or y1 <= y0:
            raise BedFailure("no screen in the part %s" % (rect,))
        if self.shm is not None:
            copied = self._shared_copy(x0, y0, x1 - x0, y1 - y0)
            if copied is not None:
                raw, stride = copied
                return Shot(raw, stride, x1 - x0, y1 - y0, x0, y0)
            # The server refused a copy it took before: through the connection from here on.
            self._end_shared_screen()
        image = self.x11.XGetImage(self.display, self.root, x0, y0, x1 - x0, y1 - y0, 0xFFFFFFFF, 2)
        if not image:
            raise BedFailure("cannot read the screen")
        img = image.contents
        stride, width, height = img.bytes_per_line, img.width, img.height
        raw = ctypes.string_at(img.data, stride * height)
        self.x11.XFree(img.data)
        self.x11.XFree(image)
        return Shot(raw, stride, width, height, x0, y0)


class Shot:
    """One screen picture (32-bit BGRX rows as the X server keeps them), or a part of the screen
    whose top left corner lies at (left, top); pixels are read by screen coordinates."""

    def __init__(self, raw, stride, width, height, left=0, top=0):
        self.raw, self.stride, self.width, self.height = raw, stride, width, height
        self.left, self.top = left, top

    def pixel(self, x, y):
        x -= self.left
        y -= self.top
        # (A row past the last one fails on its own: its bytes are not there.)
        if x < 0 or y < 0 or x >= self.width:
            raise IndexError("the point (%d, %d) lies outside the picture" % (x + self.left, y + self.top))
        o = y * self.stride + x * 4
        raw = self.raw
        return (raw[o + 2], raw[o + 1], raw[o])

    def rgb_rows(self):
        """The picture as PNG scan lines: a filter byte (none) before each row of RGB bytes."""
        w, h = self.width, self.height
        if self.stride == w * 4:
            bgrx = self.raw[:w * h * 4]
        else:
            bgrx = b"".join(self.raw[y * self.stride:y * self.stride + w * 4] for y in range(h))
        rgb = bytearray(w * h * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = bgrx[2::4], bgrx[1::4], bgrx[0::4]
        line = w * 3
        return b"".join(b"\0" + rgb[y * line:(y + 1) * line] for y in range(h))

    def save_png(self, path):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
        # The fastest level: a step's picture is written once and looked at rarely (a road's 51
        # pictures: 19.5 ms each against 29 ms at level 3, the files a tenth larger).
        png += chunk(b"IDAT", zlib.compress(self.rgb_rows(), 1)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def colour_clusters(shot, rect, rgb, gap=40):
    """The points of exactly the colour in rect (a grid of two pixels), in runs left to right: a
    point more than gap pixels right of the run before starts a new one (names over characters are
    told apart so)."""
    x0, y0, w, h = rect
    points = sorted((x, y) for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2) if shot.pixel(x, y) == rgb)
    clusters = []
    for p in points:
        if clusters and p[0] - clusters[-1][-1][0] <= gap:
            clusters[-1].append(p)
        else:
            clusters.append([p])
    return clusters


def near(colour, expected, tolerance=24):
    # Waits and searches ask this of hundreds of thousands of pixels in a road: three colours are
    # compared channel by channel without the generator's per-channel calls (a quarter of the time).
    if len(colour) == 3 == len(expected):
        r, g, b = colour
        er, eg, eb = expected
        return (-tolerance <= r - er <= tolerance and -tolerance <= g - eg <= tolerance
                and -tolerance <= b - eb <= tolerance)
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


# ---- The sample data set ----------------------------------------------------------------------------

def sample_data_set(sampledata, work_root):
    """A program folder holding the sample data set that the sampledata program writes (its data
    folder ResSystem inside), under work_root; written by the first road that asks and shared by
    the roads after it (also by roads of other processes: a lock file keeps a second writer
    waiting). A rebuilt sampledata program writes a new set: its size and change time name the
    folder, and the sets of earlier programs are removed."""
    info = os.stat(sampledata)
    key = "%d-%d" % (info.st_size, info.st_mtime_ns)
    root = os.path.join(work_root, ".sampledata")
    os.makedirs(root, exist_ok=True)
    folder = os.path.join(root, key)
    with open(os.path.join(root, "lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.isfile(folder + ".complete"):
            for old in os.listdir(root):
                if old == "lock":
                    continue
                old = os.path.join(root, old)
                if os.path.isdir(old):
                    shutil.rmtree(old, ignore_errors=True)
                else:
                    os.remove(old)
            making = folder + ".making"
            os.makedirs(making)
            subprocess.run([sampledata, os.path.join(making, "ResSystem"), making], check=True,
                           stdout=subprocess.DEVNULL)
            os.rename(making, folder)
            open(folder + ".complete", "w").close()
    return folder


def shader_cache_folder(work_root):
    """The rasteriser's shader disk cache of the roads under work_root."""
    folder = os.path.join(work_root, ".shadercache")
    os.makedirs(folder, exist_ok=True)
    return folder


def link_or_copy(source, target):
    """The program in a road's folder: a second name of the built file where the file system
    allows it (nothing writes to it), else a copy."""
    try:
        os.link(source, target)
    except OSError:
        shutil.copy(source, target)


# ---- The bed --------------------------------------------------------------------------------------

class Bed:
    """One run of the game against the sample server, in its own work folder and X server."""

    def __init__(self, name, program, sampledata, sampleserver, work_root, answers=None, cues=(), timeout=60.0,
                 prepare=None, screen=None):
        self.name = name
        # The X server's screen size (the roads' own is 1024 x 768).
        self.screen_w, self.screen_h = screen or (SCREEN_W, SCREEN_H)
        self.timeout = timeout
        self.work = os.path.join(work_root, name)
        shutil.rmtree(self.work, ignore_errors=True)
        self.bin = os.path.join(self.work, "bin")
        home = os.path.join(self.work, "home")
        os.makedirs(self.bin)
        os.makedirs(os.path.join(home, "data"))
        os.makedirs(os.path.join(home, "runtime"), mode=0o700)
        # The sample data set, written once per sampledata program for every road of the work
        # folder, then copied: each road changes its own copy only.
        shutil.copytree(sample_data_set(sampledata, work_root), self.bin, dirs_exist_ok=True)
        link_or_copy(program, os.path.join(self.bin, "Marova"))
        # A road's own changes to the program's folder (its scenario, a damaged file), made before
        # anything starts.
        if prepare is not None:
            prepare(self.bin)
        self.step_number = 0
        self.notes = []
        # A key let go without frames passing after it (press's then_settle=False).
        self._unsettled_key = None
        # The picture of the world before anything of the zone's view arrived (set by the road).
        self.quiet = None
        self.procs = []
        self.client_log = os.path.join(self.work, "client.log")
        # The program's own log beside it (its debugger output); the terminal log keeps warnings,
        # errors and sanitizer reports.
        self.program_log = os.path.join(self.bin, "Marova.log")
        self.display = None
        self.xvfb = self._start_xvfb()
        ready = os.path.join(self.work, "server.ready")
        # Every listener on a free port: roads run side by side.
        args = [sampleserver, os.path.join(self.bin, "ResSystem", "SampleServer.txt"), "--login-port", "0",
                "--world-port", "0", "--zone-port", "0", "--zoneb-port", "0", "--ready-file", ready]
        if answers:
            args += ["--answers", answers]
        for cue in cues:
            args += ["--cue", cue]
        self.server_log = os.path.join(self.work, "server.log")
        self.server = self._spawn(args, self.server_log)
        self.wait(lambda: os.path.exists(ready) and os.path.getsize(ready) > 0, "the sample server to listen")
        ports = dict(re.findall(r"(\w+)_port (\d+)", open(ready).read()))
        self.port = int(ports["login"])
        self.zone_port = int(ports.get("zone", 0))
        # The rasteriser's compiled shaders are kept in one disk cache per work folder, shared by
        # the roads of a run (and of the runs after it): every road draws the same login, selection
        # and world with the same shaders, and each compiled them all again (the shader compiler
        # took 2.6 % of road into_the_game's program time without the cache, 0.2 % with it). The
        # test programs keep the cache off (cmake/MarovaTargets.cmake: its writer thread would be
        # alive at their leak checker's thread stop); the roads' program runs without the leak
        # checker, and its exit status and sanitizer reports are checked as before.
        env = dict(os.environ, DISPLAY=self.display_name, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
                   ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:allocator_release_to_os_interval_ms=-1",
                   MESA_SHADER_CACHE_DISABLE="false", MESA_SHADER_CACHE_DIR=shader_cache_folder(work_root))
        # At most 10 frames a second (the game's own limit is 100): the roads run side by side, more
        # of them than the machine has processors, and wait for server lines and pictures, not for
        # frames; a frame the bed does not look at would take a processor another road's program
        # needs. The program's time is nearly all drawing: road into_the_game took 58-66 s of it at
        # 25 frames a second and 47 s at 15, in as long a road; every road on two processors took
        # 1034 s of processor time at 25 (558 s long), 868 s at 15 (469 s), 762 s at 10 (442 s).
        self.client_args = ["./Marova", "-vqk_server", "127.0.0.1", "-p", str(self.port), "-maxfps", str(MAX_FPS)]
        self.client_env = env
        self.client = self._spawn(self.client_args, self.client_log, env=env, cwd=self.bin)
        self.x = XDisplay(self.display_name, self.screen_w, self.screen_h)

    def _spawn(self, args, log_path, env=None, cwd=None):
        log = open(log_path, "wb")
        proc = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, env=env, cwd=cwd,
                                start_new_session=True)
        self.procs.append(proc)
        return proc

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (self.screen_w, self.screen_h),
                                 "-nolisten", "tcp"],
                                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        os.close(write_fd)
        self.procs.append(proc)
        number = b""
        deadline = time.monotonic() + self.timeout
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or proc.poll() is not None:
                raise BedFailure("Xvfb did not start")
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise BedFailure("Xvfb did not report its display")
            number += chunk
        os.close(read_fd)
        self.display_name = ":" + number.decode().strip()
        return proc

    # ---- Waiting ----------------------------------------------------------------------------------

    # The pause between two looks at a condition: at least POLL_SECONDS, and at least as long as
    # the look took. A look at the screen copies it from the X server and walks its pixels in
    # Python; looking again at once would keep a processor busy with the bed (and the X server)
    # that the program needs to draw the frames looked for, the more so on a loaded machine.
    POLL_SECONDS = 0.02

    def wait(self, condition, what, timeout=None, paced=True):
        """Looks at the condition until it holds or the timeout (the bed's own by default) passes.
        paced=False looks again after POLL_SECONDS alone: for conditions that sample something
        short-lived (pictures of a walk), where each look that is left out may miss it."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            looked = time.monotonic()
            if condition():
                return
            now = time.monotonic()
            if now > deadline:
                raise BedFailure("timed out waiting for " + what + self._context())
            time.sleep(max(self.POLL_SECONDS, now - looked) if paced else self.POLL_SECONDS)

    def _context(self):
        text = "\n--- server log ---\n" + self.log_text(self.server_log)[-2000:]
        text += "\n--- client log ---\n" + self.log_text(self.client_log)[-2000:]
        text += "\n--- program log ---\n" + self.log_text(self.program_log)[-2000:]
        return text

    @staticmethod
    def log_text(path):
        try:
            with open(path, "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def server_lines(self):
        return self.log_text(self.server_log).splitlines()

    def wait_server(self, pattern, what=None):
        regex = re.compile(pattern)
        self.wait(lambda: any(regex.search(l) for l in self.server_lines()), what or "server: " + pattern)

    def server_count(self, pattern):
        """How many server log lines match the pattern."""
        regex = re.compile(pattern)
        return sum(1 for l in self.server_lines() if regex.search(l))

    def server_order(self, patterns, what):
        """The first lines matching each pattern come in the patterns' order."""
        lines = self.server_lines()
        places = []
        for pattern in patterns:
            regex = re.compile(pattern)
            place = next((i for i, l in enumerate(lines) if regex.search(l)), None)
            if place is None:
                raise BedFailure("no server line for " + pattern + " (" + what + ")" + self._context())
            places.append(place)
        if places != sorted(places):
            raise BedFailure(what + " out of order: " + ", ".join(patterns) + self._context())

    def client_text(self):
        """What the program wrote: its terminal output, then its log file."""
        return self.log_text(self.client_log) + "\n" + self.log_text(self.program_log)

    def client_said(self, pattern):
        return re.search(pattern, self.client_text()) is not None

    def note(self, text):
        """A remark for the road's report line (what the road could not do yet, and why)."""
        self.notes.append(text)

    def wait_client(self, pattern, what=None):
        regex = re.compile(pattern)
        self.wait(lambda: regex.search(self.client_text()) is not None, what or "client: " + pattern)

    def wait_pixels(self, checks, what):
        """checks: list of ((x, y), (r, g, b)) that must all hold on one screen picture."""
        last = [None]

        xs, ys = [x for (x, _), _ in checks], [y for (_, y), _ in checks]
        part = (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)

        def holds():
            shot = self.x.grab(part)
            last[0] = shot
            return all(near(shot.pixel(x, y), rgb) for (x, y), rgb in checks)

        try:
            self.wait(holds, what)
        except BedFailure as failure:
            seen = ", ".join("%s=%s" % (xy, last[0].pixel(*xy)) for xy, _ in checks) if last[0] else "nothing"
            raise BedFailure(str(failure) + "\npixels seen: " + seen)

    def wait_region(self, rect, rgb, what, min_fraction=0.6, timeout=None):
        """Waits until at least min_fraction of a grid of points in rect (x, y, w, h) is near rgb."""
        x0, y0, w, h = rect
        points = [(x0 + (w * i) // 8, y0 + (h * j) // 8) for i in range(1, 8) for j in range(1, 8)]
        seen = [0.0]

        def holds():
            shot = self.x.grab(rect)
            seen[0] = sum(1 for p in points if near(shot.pixel(*p), rgb)) / len(points)
            return seen[0] >= min_fraction

        try:
            self.wait(holds, what, timeout)
        except BedFailure as failure:
            raise BedFailure(str(failure) + "\nshare of the colour seen: %.2f" % seen[0])

    def wait_bright(self, rect, what):
        """Waits until some pixel of rect (x, y, w, h) is near white (a caret or a text)."""
        x0, y0, w, h = rect

        def holds():
            shot = self.x.grab(rect)
            return any(min(shot.pixel(x, y)) > 200 for y in range(y0, y0 + h) for x in range(x0, x0 + w))

        self.wait(holds, what)

    def region_share(self, rect, rgb):
        x0, y0, w, h = rect
        shot = self.x.grab(rect)
        points = [(x0 + (w * i) // 8, y0 + (h * j) // 8) for i in range(1, 8) for j in range(1, 8)]
        return sum(1 for p in points if near(shot.pixel(*p), rgb)) / len(points)

    def start_second_copy(self, log_name="second_copy.log"):
        """Starts the program a second time, as the first was started (its folder, options and
        runtime folder): answers (process, log path)."""
        log_path = os.path.join(self.work, log_name)
        return self._spawn(self.client_args, log_path, env=self.client_env, cwd=self.bin), log_path

    def wait_exit(self, what="the program to end"):
        self.wait(lambda: self.client.poll() is not None, what)
        return self.client.returncode

    def end_client(self, what="the program to end on the close request"):
        """Asks the program to close (the terminate signal, which the window system turns into a
        quit event) and waits for it; answers its exit status."""
        if self.client.poll() is None:
            os.killpg(self.client.pid, signal.SIGTERM)
        return self.wait_exit(what)

    def mismatches(self):
        return [l for l in self.server_lines() if l.startswith("MISMATCH")]

    # ---- Input --------------------------------------------------------------------------------------

    # A key (and a held click's button) is held as long as a player's quick press, and over at
    # least HOLD_FRAMES frames the program presented. A click is a person's click: the button goes
    # down and up back to back, often inside one frame, and the game must see both. A pointer's
    # move is given as long before a press: a press seen in the frame that first sees the pointer
    # in its new place is a press at the old place followed by a drag (a right drag turns the
    # camera).
    HOLD_SECONDS = 0.08
    # The first frame presented after an input may have been drawn before it: the second was
    # begun after it.
    HOLD_FRAMES = 2

    def settle(self, seconds=None, frames=None):
        """Waits as long as a press is held (or the given seconds and frames): HOLD_SECONDS and
        HOLD_FRAMES frames presented, while the program runs."""
        seconds = self.HOLD_SECONDS if seconds is None else seconds
        frames = self.HOLD_FRAMES if frames is None else frames
        until = time.monotonic() + seconds
        first = self.x.frames()
        if first is None or self.client.poll() is not None:
            time.sleep(seconds)
            return
        self.wait(lambda: self.client.poll() is not None
                  or (self.x.frames() >= first + frames and time.monotonic() >= until),
                  "the program to present %d frames" % frames)

    def press(self, keysym, frames=None, then_settle=True):
        """A quick press of the key; frames=0 where the screen is no frame loop's (a box of the
        desktop, which reads its keys as events and is drawn once). then_settle=False lets the key
        go without waiting for frames after it, where another key goes down next (typing); should
        the same key be pressed next, the frames pass first (a frame sees the key up before it
        goes down again)."""
        self._key_down(keysym)
        self.settle(frames=frames)
        self.x.key(keysym, False)
        if then_settle:
            self.settle(frames=frames)
        else:
            self._unsettled_key = keysym

    def _key_down(self, keysym):
        if self._unsettled_key == keysym:
            self.settle()
        self._unsettled_key = None
        self.x.key(keysym, True)

    def hold_key_until(self, keysym, condition, what):
        """Holds the key down until the condition holds (the game samples some keys once a frame, and
        a loaded machine may draw fewer frames than a quick press spans), then lets it go."""
        self._key_down(keysym)
        try:
            self.wait(condition, what)
        finally:
            self.x.key(keysym, False)

    # Keys of the few signs a chat line needs (their X key names); a tab moves to the next box.
    SIGN_KEYS = {" ": "space", "/": "slash", "\t": "Tab"}
    # A typist's pace: a key every 90 ms, held for half of it, whatever frames the program draws
    # meanwhile (a slow frame sees several keys, a Tab among them).
    TYPE_SECONDS = 0.09

    def type_text(self, text):
        """Types letters, digits, blanks, slashes and tabs ("\t", the Tab key) as key presses at
        TYPE_SECONDS a key; a capital holds the shift key. The keys go down and up on the clock, not
        on frames: the program must take every one in order, in the box that has the focus when
        it comes. After the last key, frames are let pass."""
        keys = []
        for c in text:
            if c.isdigit() or ("a" <= c <= "z"):
                keys.append((c, False))
            elif "A" <= c <= "Z":
                keys.append((c.lower(), True))
            elif c in self.SIGN_KEYS:
                keys.append((self.SIGN_KEYS[c], False))
            else:
                raise BedFailure("type_text types letters, digits, blanks, slashes and tabs only: " + repr(c))
        half = self.TYPE_SECONDS / 2
        for key, shifted in keys:
            if shifted:
                self.x.key("Shift_L", True)
            self.x.key(key, True)
            time.sleep(half)
            self.x.key(key, False)
            if shifted:
                self.x.key("Shift_L", False)
            time.sleep(half)
        self._unsettled_key = None
        self.settle()

    def click(self, x, y, button=1, hold=False):
        """A person's click at (x, y): the pointer moves there and rests until the program has
        seen it arrive, then the button goes down and up back to back (a quick mouse click or a
        touchpad tap, often inside one frame); hold=True keeps it down over frames instead (see
        hold_click). Then the program draws the answer's first frames."""
        self.x.move(x, y)
        self.settle()
        if hold:
            self.x.button(button, True)
            self.settle()
            self.x.button(button, False)
            self.settle()
        else:
            self.x.tap(button)
            # The game sees the press in the first frame begun after the tap and the release in
            # the frame after it: keys typed next (into a box the click focuses) come after that.
            self.settle(frames=self.HOLD_FRAMES + 1)

    def double_click(self, x, y, button=1):
        """A person's double click at (x, y): two taps in quick succession, the second once the
        program has drawn the frames that see the first pressed and let go (two separate clicks
        would let the world move under the pointer between them, as a character set running by
        the first one moves the camera)."""
        self.x.move(x, y)
        self.settle()
        self.x.tap(button)
        self.settle(seconds=0)
        self.x.tap(button)
        self.settle(frames=self.HOLD_FRAMES + 1)

    def hold_click(self, x, y, button=1):
        """A click whose button is held over HOLD_FRAMES frames and HOLD_SECONDS before it is let
        go: only where a road means a press held down (a hold or the start of a drag)."""
        self.click(x, y, button, hold=True)

    DRAG_MOVES = 8

    def cursor_pixel(self, x, y, at=None):
        """The colour (r, g, b) of the pointer's picture at (x, y) inside it: the desktop's cursor
        picture when the program shows its cursor through the desktop (a 32 x 32 picture with
        something drawn), else the screen at the pointer's place `at` plus (x, y) (the program then
        draws its cursor into its frame); None when neither can be read."""
        image = self.x.cursor_image()
        if image is not None and image[0] >= 32 and image[1] >= 32 and any(p >> 24 for p in image[2]):
            argb = image[2][y * image[0] + x]
            return (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF
        if at is None:
            return None
        return self.x.grab().pixel(at[0] + x, at[1] + y)

    def drag(self, from_xy, to_xy, button=1, moves=None, during=None, via=None):
        """A person's drag: the pointer rests on from_xy, the button goes down there, the pointer
        moves to to_xy in `moves` steps (at least 5; through the point via on the way when given),
        each seen by the program in its own frame, and the button comes up there. during() runs
        with the button still held once the pointer has arrived (a screenshot of what the cursor
        carries); its answer is returned."""
        moves = self.DRAG_MOVES if moves is None else moves
        if moves < 5:
            raise BedFailure("a drag moves over at least 5 frames")
        legs = [from_xy] + ([via] if via is not None else []) + [to_xy]
        points = []
        per_leg = max(1, moves // (len(legs) - 1))
        for (x0, y0), (x1, y1) in zip(legs, legs[1:]):
            points += [(x0 + (x1 - x0) * i // per_leg, y0 + (y1 - y0) * i // per_leg) for i in range(1, per_leg + 1)]
        self.x.move(*from_xy)
        self.settle()
        self.x.button(button, True)
        answer = None
        try:
            self.settle(seconds=0, frames=1)
            for point in points:
                self.x.move(*point)
                self.settle(seconds=0.02, frames=1)
            self.settle()
            if during is not None:
                answer = during()
        finally:
            self.x.button(button, False)
        self.settle(frames=self.HOLD_FRAMES + 1)
        return answer

    # ---- Steps ----------------------------------------------------------------------------------------

    def step(self, name, shot=None):
        """Saves the screen (or a picture taken before, shot) as the next step's picture; answers
        its path."""
        self.step_number += 1
        path = os.path.join(self.work, "%02d-%s.png" % (self.step_number, name))
        (shot or self.x.grab()).save_png(path)
        return path

    def close(self):
        if self.x:
            self.x.close()
            self.x = None
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.wait()
