"""The program's X windows and input, as a window manager and a user see them.

Windows are found by the program's process id and read by name and geometry
(xdotool search --pid / getwindowname / getwindowgeometry). Keys and clicks go
in through the XTEST extension (xdotool key / click), as from a real keyboard
and mouse; the clipboard is read as a pasting program reads it (xclip). There is no window manager, so this does what one would: it gives
a window the input focus (xdotool windowfocus) and asks a window to close with
a WM_DELETE_WINDOW message.
"""

import ctypes
import ctypes.util
import subprocess
import time

from expect import WAIT, Failure, check



class X:
    def __init__(self, env):
        self.env = env

    def _xdotool(self, *args, ok_codes=(0,)):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                                text=True, timeout=WAIT)
        if result.returncode not in ok_codes:
            raise Failure(f"xdotool {' '.join(map(str, args))} failed: {result.stderr.strip()}")
        return result.stdout

    def windows(self, pid):
        """The program's mapped top-level windows: [(window id, name)]."""
        out = self._xdotool("search", "--onlyvisible", "--pid", pid, ok_codes=(0, 1))
        windows = []
        for wid in out.split():
            name = self._xdotool("getwindowname", wid, ok_codes=(0, 1)).rstrip("\n")
            windows.append((int(wid), name))
        return windows

    def window_named(self, pid, name):
        matches = [wid for wid, n in self.windows(pid) if n == name]
        return matches[0] if len(matches) == 1 else None

    def geometry(self, wid):
        """(x, y, width, height) of a window, from xdotool getwindowgeometry."""
        out = self._xdotool("getwindowgeometry", "--shell", wid)
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def text_property(self, wid, name):
        """A text property of a window (such as _NET_WM_ICON_NAME), from xprop."""
        result = subprocess.run(["xprop", "-id", str(wid), name], env=self.env, capture_output=True,
                                text=True, timeout=WAIT)
        if result.returncode != 0:
            raise Failure(f"xprop {name} failed: {result.stderr.strip()}")
        # NAME(TYPE) = "value"
        _, _, value = result.stdout.partition(" = ")
        value = value.strip()
        check(value.startswith('"') and value.endswith('"'), f"no text in {result.stdout.strip()!r}")
        return value[1:-1]

    def focus(self, wid):
        """Gives the window the input focus, as a window manager would."""
        self._xdotool("windowfocus", "--sync", wid)

    def focused_window(self):
        return int(self._xdotool("getwindowfocus").strip())

    def key(self, keysym):
        self._xdotool("key", keysym)

    def click(self, x, y):
        self._xdotool("mousemove", "--sync", x, y, "click", "1")

    def clipboard(self):
        """The text of the CLIPBOARD selection as its owner hands it over
        (xclip -o), or None while nobody owns it."""
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"],
                                env=self.env, capture_output=True, timeout=WAIT)
        return result.stdout.decode("utf-8") if result.returncode == 0 else None

    def request_close(self, wid):
        """Sends WM_DELETE_WINDOW, as a window manager does for its close button."""
        self.key_then_close(None, wid)

    def key_then_close(self, keysym, wid, delay=0.0, close_first=False):
        """Types `keysym` (through XTEST, as xdotool key does; None: no key),
        then `delay` seconds later sends WM_DELETE_WINDOW to `wid`, all on one
        connection, so that with no delay the program may read both at once;
        close_first: the request first, then the key, at once."""
        xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                    ctypes.c_void_p]
        xlib.XStringToKeysym.restype = ctypes.c_ulong
        xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
        xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xlib.XFlush.argtypes = [ctypes.c_void_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                           ctypes.c_ulong]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        dpy = xlib.XOpenDisplay(self.env["DISPLAY"].encode())
        check(dpy, "cannot open the X display to send WM_DELETE_WINDOW")
        try:
            event = Event()
            event.xclient.type = 33  # ClientMessage
            event.xclient.window = wid
            event.xclient.message_type = xlib.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
            event.xclient.format = 32
            event.xclient.data[0] = xlib.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
            event.xclient.data[1] = 0  # CurrentTime
            def close():
                check(xlib.XSendEvent(dpy, wid, 0, 0, ctypes.byref(event)), "XSendEvent failed")

            if close_first:
                close()
            if keysym is not None:
                code = xlib.XKeysymToKeycode(dpy, xlib.XStringToKeysym(keysym.encode()))
                check(code, f"no key code for {keysym}")
                for down in (1, 0):
                    xtst.XTestFakeKeyEvent(dpy, code, down, 0)
                xlib.XFlush(dpy)
                if delay:
                    time.sleep(delay)
            if not close_first:
                close()
            xlib.XFlush(dpy)
        finally:
            xlib.XCloseDisplay(dpy)
