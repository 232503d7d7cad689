"""End-to-end harness: a private X server, D-Bus session and AT-SPI bus, the
program started from a copy of its deployment folder, and the means to drive
it and read what it shows.

What is read, and how:
- Windows: X window names and geometry of the program's mapped windows
  (xdotool search --pid / getwindowname / getwindowgeometry).
- Widgets and boxes: the program's accessibility tree over AT-SPI, as a
  screen reader reads it (python3-pyatspi): window names, button names and
  their on-screen extents, the keyboard focus (FOCUSED state), a box's
  caption (its name), its text (its showing labels) and its buttons.
- Icons: AT-SPI tells whether a box shows an image; which picture it is comes
  from the pixels of a screenshot (import -window root).

Input goes in through the XTEST extension (xdotool key / click), as from a
real keyboard and mouse. There is no window manager, so the harness does what
one would: it gives a newly shown window the input focus (xdotool windowfocus)
and asks a window to close with a WM_DELETE_WINDOW message.
"""

import contextlib
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

SKIP = 77  # CTest SKIP_RETURN_CODE
SCREEN = (1280, 1024)
WAIT = 15.0  # seconds any single wait may take
SETTLE = 1.0  # seconds to let an input that must have no effect take effect
XDOTOOL_TIMEOUT = 10.0


class Failure(Exception):
    """A scenario's expectation did not hold."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise Failure(f"{what}: expected {expected!r}, got {actual!r}")


def wait_until(probe, what, timeout=WAIT):
    """Polls probe() until it returns a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(0.1)


def missing_tools():
    return [tool for tool in ("Xvfb", "xdotool") if shutil.which(tool) is None]


def _die_with_parent():
    # Children get SIGKILL if this driver is killed (for instance by CTest's
    # timeout) before its cleanup could run.
    libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
    libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def _read_line(fd, timeout, what):
    """Reads one line from a pipe that a starting server writes to."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Failure(f"timed out waiting for {what}")
        chunk = os.read(fd, 256)
        if not chunk:
            raise Failure(f"{what}: the server ended before reporting")
        data += chunk
    return data.decode().strip()


class Process:
    """A child process in a process group of its own, stopped with its group."""

    def __init__(self, name, argv, log_dir, **kwargs):
        self.name = name
        self.log = os.path.join(log_dir, name + ".log")
        with open(self.log, "wb") as log:
            self.popen = subprocess.Popen(
                argv, stdin=subprocess.DEVNULL, stdout=kwargs.pop("stdout", log),
                stderr=log, start_new_session=True, preexec_fn=_die_with_parent, **kwargs)

    @property
    def pid(self):
        return self.popen.pid

    def running(self):
        return self.popen.poll() is None

    def wait(self, timeout):
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{self.name} did not end within {timeout:.0f} s") from None

    def stop(self):
        """Terminates the process group (children of the process included)."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            with contextlib.suppress(ProcessLookupError):
                os.killpg(self.popen.pid, sig)
            try:
                self.popen.wait(5)
                break
            except subprocess.TimeoutExpired:
                continue
        # Whatever of the group outlived its leader.
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.popen.pid, signal.SIGKILL)

    def output(self):
        with open(self.log, "rb") as log:
            return log.read().decode(errors="replace")


class Session:
    """Xvfb, a session D-Bus and the AT-SPI bus, all private, in a temp dir."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="issueview-e2e-")
        self.processes = []
        self.env = None
        self.atspi = None

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            process.stop()
        self.processes.clear()
        shutil.rmtree(self.dir, ignore_errors=True)
        return False

    def _start(self):
        for sub in ("home", "config", "runtime", "cwd", "logs"):
            os.makedirs(self.path(sub), mode=0o700)
        logs = self.path("logs")

        # Xvfb picks a free display number and writes it to the pipe.
        read_fd, write_fd = os.pipe()
        try:
            xvfb = Process("xvfb", ["Xvfb", "-displayfd", str(write_fd), "-nolisten", "tcp",
                                    "-screen", "0", "%dx%dx24" % SCREEN, "-dpi", "96"],
                           logs, pass_fds=(write_fd,))
            self.processes.append(xvfb)
            os.close(write_fd)
            write_fd = -1
            display = ":" + _read_line(read_fd, WAIT, "Xvfb's display number")
        finally:
            os.close(read_fd)
            if write_fd >= 0:
                os.close(write_fd)

        # Only what the program and the tools need; nothing of the caller's
        # desktop, Qt scaling or locale settings leaks in.
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.path("home"),
            "XDG_CONFIG_HOME": self.path("config"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "LANG": "C.UTF-8",
            "DISPLAY": display,
        }

        read_fd, write_fd = os.pipe()
        try:
            bus = Process("dbus-session",
                          ["dbus-daemon", "--session", "--nofork", "--nosyslog",
                           "--print-address=%d" % write_fd],
                          logs, env=self.env, pass_fds=(write_fd,))
            self.processes.append(bus)
            os.close(write_fd)
            write_fd = -1
            self.env["DBUS_SESSION_BUS_ADDRESS"] = _read_line(read_fd, WAIT, "the D-Bus address")
        finally:
            os.close(read_fd)
            if write_fd >= 0:
                os.close(write_fd)

        launcher = _find_libexec("at-spi-bus-launcher")
        check(launcher, "at-spi-bus-launcher (at-spi2-core) is not installed")
        self.processes.append(Process("atspi-launcher", [launcher, "--launch-immediately"],
                                      logs, env=self.env))

        # libatspi in this process reads the buses from the environment.
        os.environ.update(self.env)
        self.atspi = Atspi(self.env)

    def copy_deployment(self, deploy_dir, leave_out=()):
        """Copies the deployment folder into the temp dir; returns its real path."""
        target = self.path("deploy")
        shutil.copytree(deploy_dir, target, symlinks=False,
                        ignore=lambda _d, names: [n for n in names if n in leave_out])
        return os.path.realpath(target)

    def start_program(self, program):
        env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        process = Process("program", [program], self.path("logs"), env=env, cwd=self.path("cwd"))
        self.processes.append(process)
        return process

    def screenshot(self, name, copy_to):
        """Takes a screenshot of the whole screen; returns its path in the temp dir."""
        shot = self.path(name + ".png")
        subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root", shot],
                       check=True, timeout=XDOTOOL_TIMEOUT, env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if copy_to:
            os.makedirs(copy_to, exist_ok=True)
            shutil.copy(shot, os.path.join(copy_to, name + ".png"))
        return shot

    def logs(self):
        return "\n".join(f"--- {p.name} ---\n{p.output()}" for p in self.processes)


def _find_libexec(name):
    for folder in ("/usr/libexec", "/usr/lib/at-spi2-core", "/usr/lib/at-spi2"):
        candidate = os.path.join(folder, name)
        if os.access(candidate, os.X_OK):
            return candidate
    return shutil.which(name)


# --- X: windows, geometry, input -------------------------------------------


class X:
    def __init__(self, env):
        self.env = env

    def _xdotool(self, *args, ok_codes=(0,)):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                                text=True, timeout=XDOTOOL_TIMEOUT)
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

    def focus(self, wid):
        """Gives the window the input focus, as a window manager would."""
        self._xdotool("windowfocus", "--sync", wid)

    def focused_window(self):
        return int(self._xdotool("getwindowfocus").strip())

    def key(self, keysym):
        self._xdotool("key", keysym)

    def click(self, x, y):
        self._xdotool("mousemove", "--sync", x, y, "click", "1")

    def request_close(self, wid):
        """Sends WM_DELETE_WINDOW, as a window manager does for its close button."""
        xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XInternAtom.restype = ctypes.c_ulong
        xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                    ctypes.c_void_p]
        xlib.XFlush.argtypes = [ctypes.c_void_p]
        xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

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
            check(xlib.XSendEvent(dpy, wid, 0, 0, ctypes.byref(event)), "XSendEvent failed")
            xlib.XFlush(dpy)
        finally:
            xlib.XCloseDisplay(dpy)


# --- AT-SPI: what a screen reader reads ------------------------------------


class Atspi:
    def __init__(self, env):
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi as atspi

        self.lib = atspi
        # No call may block for long on a program that does not answer.
        atspi.set_timeout(3000, 5000)

    def application(self, pid):
        desktop = self.lib.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and _safe(app.get_process_id) == pid:
                # Read everything afresh from the program, never from a cache
                # that only events would keep up to date.
                app.set_cache_mask(self.lib.Cache.NONE)
                return app
        return None

    def windows(self, app, name=None):
        """The program's showing top-level accessibles, optionally of one name."""
        found = []
        for i in range(_safe(app.get_child_count, 0)):
            child = app.get_child_at_index(i)
            if child is not None and self.showing(child) and (name is None or child.get_name() == name):
                found.append(child)
        return found

    def descendants(self, node, roles):
        result = []
        for i in range(_safe(node.get_child_count, 0)):
            child = node.get_child_at_index(i)
            if child is None:
                continue
            if child.get_role() in roles and self.showing(child):
                result.append(child)
            result.extend(self.descendants(child, roles))
        return result

    def buttons(self, node):
        return self.descendants(node, (self.lib.Role.PUSH_BUTTON,))

    def button(self, node, name):
        matches = [b for b in self.buttons(node) if b.get_name() == name]
        check(len(matches) == 1, f"expected one button {name!r}, found {len(matches)}")
        return matches[0]

    def labels(self, node):
        roles = (self.lib.Role.LABEL, self.lib.Role.STATIC, self.lib.Role.TEXT)
        return [label.get_name() for label in self.descendants(node, roles) if label.get_name()]

    def images(self, node):
        return self.descendants(node, (self.lib.Role.IMAGE, self.lib.Role.ICON))

    def state(self, node, state):
        return _safe(lambda: node.get_state_set().contains(state), False)

    def showing(self, node):
        return self.state(node, self.lib.StateType.SHOWING)

    def focused(self, node):
        return self.state(node, self.lib.StateType.FOCUSED)

    def extents(self, node):
        """(x, y, width, height) on the screen."""
        r = node.get_extents(self.lib.CoordType.SCREEN)
        return (r.x, r.y, r.width, r.height)


def _safe(call, default=None):
    try:
        return call()
    except Exception:  # an accessible that went away while being read
        return default


# --- Screenshot pixels -----------------------------------------------------


def red_share(screenshot, box):
    """Share of clearly red pixels in a region (x, y, w, h) of a screenshot."""
    x, y, w, h = box
    raw = subprocess.run(["convert", screenshot, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                          "-depth", "8", "rgb:-"], check=True, capture_output=True,
                         timeout=XDOTOOL_TIMEOUT).stdout
    pixels = [raw[i:i + 3] for i in range(0, len(raw) - 2, 3)]
    red = sum(1 for r, g, b in pixels if r > 150 and g < 110 and b < 110)
    return red / max(1, len(pixels))
