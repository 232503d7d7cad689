"""A private X server (Xvfb), D-Bus session and AT-SPI bus in a temp dir; the
program started there from a copy of its deployment folder; screenshots.
Everything started is stopped again, also on failure.
"""

import contextlib
import ctypes
import ctypes.util
import os
import random
import resource
import select
import shutil
import signal
import subprocess
import tempfile
import time

from accessibility import Atspi
from expect import WAIT, Failure, check, wait_until

SKIP = 77  # CTest SKIP_RETURN_CODE
SCREEN = (1280, 1024)
SANITIZER_OPTIONS = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


def missing_tools():
    return [tool for tool in ("Xvfb", "xdotool") if shutil.which(tool) is None]


def _prctl(option, value):
    libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
    libc.prctl(option, ctypes.c_ulong(value), 0, 0, 0)


def _die_with_parent():
    # Children get SIGKILL if this driver is killed (for instance by CTest's
    # timeout) before its cleanup could run.
    _prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def _reap_orphans():
    """Collects the exit status of every ended descendant handed to us."""
    while True:
        try:
            pid, _status = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def _group_ended(pgid, timeout):
    """Polls until no process of the group is left, collecting those handed
    to this process; whether that happened within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        with contextlib.suppress(ChildProcessError):
            while os.waitid(os.P_PGID, pgid, os.WEXITED | os.WNOHANG):
                pass
        try:
            os.killpg(pgid, 0)
        except (ProcessLookupError, PermissionError):
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)


def _read_line(fd, timeout, what):
    """Reads one line from a pipe that a starting server writes to; None when
    the server closed the pipe without writing one."""
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise Failure(f"timed out waiting for {what}")
        chunk = os.read(fd, 256)
        if not chunk:
            return None
        data += chunk
    return data.decode().strip()


def _wait_until_display_opens(display):
    """Waits until an X client can open `display`, so that nothing started
    after it depends on how soon the server takes its first connection."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    deadline = time.monotonic() + WAIT
    while True:
        dpy = xlib.XOpenDisplay(display.encode())
        if dpy:
            xlib.XCloseDisplay(dpy)
            return
        if time.monotonic() > deadline:
            raise Failure(f"the X display {display} does not take connections")
        time.sleep(0.05)


class Process:
    """A child process in a process group of its own, stopped with its group."""

    def __init__(self, name, argv, log_dir, address_space=None, **kwargs):
        """address_space: a limit in bytes on the process's address space, so
        that a fault cannot take the machine's memory."""
        self.name = name
        self.log = os.path.join(log_dir, name + ".log")

        def prepare():
            _die_with_parent()
            if address_space:
                resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))

        with open(self.log, "wb") as log:
            self.popen = subprocess.Popen(
                argv, stdin=subprocess.DEVNULL, stdout=log,
                stderr=log, start_new_session=True, preexec_fn=prepare, **kwargs)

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
        """Terminates the process, then what is left of its process group."""
        if self.running():
            with contextlib.suppress(ProcessLookupError):
                os.kill(self.popen.pid, signal.SIGTERM)
            try:
                self.popen.wait(WAIT)
            except subprocess.TimeoutExpired:
                self.popen.kill()
                self.popen.wait(WAIT)
        for sig in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.popen.pid, sig)
            except (ProcessLookupError, PermissionError):
                return
            if _group_ended(self.popen.pid, WAIT / 10):
                return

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
        # Processes that the launcher and the buses start are handed to this
        # process when their parent ends, so that it can collect them.
        _prctl(36, 1)  # PR_SET_CHILD_SUBREAPER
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
        _reap_orphans()
        shutil.rmtree(self.dir, ignore_errors=True)
        return False

    def _start(self):
        for sub in ("home", "config", "runtime", "cwd", "logs"):
            os.makedirs(self.path(sub), mode=0o700)
        logs = self.path("logs")

        display = self._start_xvfb(logs)
        _wait_until_display_opens(display)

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
            address = _read_line(read_fd, WAIT, "the D-Bus address")
            check(address, "dbus-daemon ended without giving its address")
            self.env["DBUS_SESSION_BUS_ADDRESS"] = address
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
        self.atspi = Atspi()

    def _start_xvfb(self, logs):
        """Starts Xvfb on a free display; returns the display name.

        -noreset: an X server resets itself when its last client leaves, and a
        client that connects during the reset is refused; the probe, the
        tools and the program come and go, so the server must not reset.

        The display number is a random high one, not the lowest free one
        (Xvfb -displayfd alone): an X server that is just ending removes its
        socket file after giving up its lock, and would remove the socket of
        a new server that took over its number. Xvfb reports on -displayfd
        once it accepts clients; a number in use makes it end at once, and
        the next number is tried.
        """
        for attempt in range(20):
            number = random.randint(100, 30000)
            read_fd, write_fd = os.pipe()
            try:
                xvfb = Process(f"xvfb-{attempt}",
                               ["Xvfb", f":{number}", "-displayfd", str(write_fd), "-nolisten", "tcp",
                                "-noreset",
                                "-screen", "0", "%dx%dx24" % SCREEN, "-dpi", "96"],
                               logs, pass_fds=(write_fd,))
                self.processes.append(xvfb)
                os.close(write_fd)
                write_fd = -1
                reported = _read_line(read_fd, WAIT, "Xvfb to accept clients")
                if reported:
                    return ":" + reported
                xvfb.wait(5)  # display in use: try another
                self.processes.remove(xvfb)
            finally:
                os.close(read_fd)
                if write_fd >= 0:
                    os.close(write_fd)
        raise Failure("no free X display found for Xvfb")

    def copy_deployment(self, deploy_dir, leave_out=(), name="deploy"):
        """Copies the deployment folder into the temp dir as `name`; returns its real path."""
        target = self.path(name)
        shutil.copytree(deploy_dir, target, symlinks=False,
                        ignore=lambda _d, names: [n for n in names if n in leave_out])
        return os.path.realpath(target)

    def start_wayland(self):
        """Starts a headless Weston compositor; returns its WAYLAND_DISPLAY."""
        socket = "wayland-issueview"
        self.processes.append(Process(
            "weston", ["weston", "--backend=headless-backend.so", f"--socket={socket}",
                       "--idle-time=0"], self.path("logs"), env=self.env))
        wait_until(lambda: os.path.exists(os.path.join(self.env["XDG_RUNTIME_DIR"], socket)),
                   "the Wayland compositor's socket")
        return socket

    def start_program(self, program, args=(), env_changes=None, address_space=None, wrapper=()):
        """Starts the program with `args`; `env_changes` sets variables, a value
        of None removes one; `address_space` limits the program's address space.
        `wrapper` is a command that ends by executing the program in its own
        process, so that the process started is the program's."""
        env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.update(self._sanitizer_environment())
        for name, value in (env_changes or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        process = Process("program", [*wrapper, program, *args], self.path("logs"),
                          address_space=address_space, env=env, cwd=self.path("cwd"))
        self.processes.append(process)
        return process

    def _sanitizer_environment(self):
        """The sanitizer options of a sanitizer build (CTest sets them), each
        report written to a file of its own in the logs folder, so that a
        report of any program run is found however the run ended."""
        env = {}
        for name in SANITIZER_OPTIONS:
            if name in os.environ:
                env[name] = os.environ[name] + ":log_path=" + self.path("logs", "sanitizer")
        return env

    def sanitizer_reports(self):
        """The text of every sanitizer report that a program wrote."""
        logs = self.path("logs")
        return ["".join(open(os.path.join(logs, name), errors="replace").readlines())
                for name in sorted(os.listdir(logs)) if name.startswith("sanitizer.")]

    def screenshot(self, name, copy_to):
        """Takes a screenshot of the whole screen; returns its path in the temp dir."""
        shot = self.path(name + ".png")
        subprocess.run(["import", "-display", self.env["DISPLAY"], "-window", "root", shot],
                       check=True, timeout=WAIT, env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if copy_to:
            os.makedirs(copy_to, exist_ok=True)
            shutil.copy(shot, os.path.join(copy_to, name + ".png"))
        return shot

    def logs(self):
        return "\n".join([f"--- {p.name} ---\n{p.output()}" for p in self.processes] +
                         [f"--- sanitizer report ---\n{r}" for r in self.sanitizer_reports()])


def _find_libexec(name):
    for folder in ("/usr/libexec", "/usr/lib/at-spi2-core", "/usr/lib/at-spi2"):
        candidate = os.path.join(folder, name)
        if os.access(candidate, os.X_OK):
            return candidate
    return shutil.which(name)


def red_share(screenshot, box):
    """Share of clearly red pixels in a region (x, y, w, h) of a screenshot."""
    x, y, w, h = box
    raw = subprocess.run(["convert", screenshot, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                          "-depth", "8", "rgb:-"], check=True, capture_output=True,
                         timeout=WAIT).stdout
    pixels = [raw[i:i + 3] for i in range(0, len(raw) - 2, 3)]
    red = sum(1 for r, g, b in pixels if r > 150 and g < 110 and b < 110)
    return red / max(1, len(pixels))
