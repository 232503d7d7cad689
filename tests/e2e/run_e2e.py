#!/usr/bin/env python3
"""End-to-end scenarios of issueview: the real program, run from a copy of
its deployment folder in a private X server (session.py), driven by keyboard
and mouse (x11.py).

What is read, and how:
- the main window and each box: X window name and geometry (x11.py);
- widgets and boxes: AT-SPI, as a screen reader reads them (accessibility.py):
  window and button names, button extents, the keyboard focus, a box's
  caption, text and buttons, and whether it shows an image;
- which icon a box shows: the pixels of a screenshot where AT-SPI places the
  image (the stop icon is red).

Usage: run_e2e.py --deploy DIR [--screenshots DIR] SCENARIO; run_e2e.py --list
Exit status: 0 passed, 1 failed, 77 skipped (a tool the scenario needs is missing).
"""

import argparse
import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import traceback

import session as e2e_session
from expect import FACTOR, SETTLE, WAIT, Failure, Timeout, check, check_equal, wait_until
from x11 import X

FORM_GEOMETRY = (190, 104, 831, 142)
BUTTONS = {"Button1": (88, 16, 145, 49), "Button2": (232, 16, 145, 49)}
DEMO_VALUE = "Issue 1: demo database connected, first row read"


class Skip(Exception):
    """A scenario that cannot run here: a tool it needs is missing."""


def application_title(program):
    """The caption of every box: the program file's name up to its first ".",
    every character after the first in lower case."""
    name = os.path.basename(program).split(".", 1)[0]
    return name[:1] + name[1:].lower()


class Box:
    """A box as a screen reader reads it, with its X window."""

    def __init__(self, wid, accessible, atspi):
        self.wid = wid
        self.accessible = accessible
        self.caption = accessible.get_name()
        self.text = "\n".join(atspi.labels(accessible))
        self.buttons = [b.get_name() for b in atspi.buttons(accessible)]
        self.images = [atspi.extents(i) for i in atspi.images(accessible)]


class Program:
    """The running program, seen through X and AT-SPI."""

    def __init__(self, session, deploy_dir, args=(), env_changes=None, address_space=None,
                 wrapper=()):
        self.session = session
        self.x = X(session.env)
        self.atspi = session.atspi
        self.program = os.path.join(deploy_dir, "issueview")
        self.title = application_title(self.program)
        self.process = session.start_program(self.program, args, env_changes, address_space,
                                             wrapper)
        self.form_wid = None
        self.app = None
        self.form = None

    def show(self):
        """Waits for the main window, then focuses it as a window manager would."""
        self.form_wid = wait_until(
            lambda: self._alive() and self.x.window_named(self.process.pid, "Form1"),
            'an X window named "Form1"')
        self.app = wait_until(lambda: self.atspi.application(self.process.pid),
                              "the program on the AT-SPI bus")
        self.form = wait_until(lambda: _single(self.atspi.windows(self.app, "Form1")),
                               'the accessible window "Form1"')
        self.focus_form()

    def _alive(self):
        if not self.process.running():
            raise Failure(f"the program ended with status {self.process.popen.returncode}")
        return True

    def focus_form(self):
        self.x.focus(self.form_wid)

    def focused_buttons(self):
        return [b.get_name() for b in self.atspi.buttons(self.form) if self.atspi.focused(b)]

    def wait_focus(self, name, timeout=WAIT):
        try:
            wait_until(lambda: self.focused_buttons() == [name], f"the focus on {name}", timeout)
        except Failure as e:
            extra = f"; focused: {self.focused_buttons()}"
            if self.other_windows():
                extra += f"; a box is up: {self.other_windows()}"
            raise Failure(str(e) + extra) from None

    def other_windows(self):
        """The program's mapped X windows other than the main window."""
        return [(wid, name) for wid, name in self.x.windows(self.process.pid) if wid != self.form_wid]

    def other_accessibles(self):
        return [w for w in self.atspi.windows(self.app) if w.get_name() != "Form1"]

    def wait_box(self, timeout=WAIT):
        """Waits for one box; gives it the focus, as a window manager would."""
        windows = wait_until(lambda: self._alive() and self.other_windows(), "a box to appear",
                             timeout)
        check(len(windows) == 1, f"expected one box, the program shows {windows}")
        accessible = wait_until(lambda: _single(self.other_accessibles()), "the box on the AT-SPI bus")
        wait_until(lambda: self.atspi.buttons(accessible), "the box's buttons on the AT-SPI bus")
        self.x.focus(windows[0][0])
        box = Box(windows[0][0], accessible, self.atspi)
        x, y, w, h = self.x.geometry(box.wid)
        shown = box.text if len(box.text) <= 300 else box.text[:150] + " ... " + box.text[-150:]
        print(f"box {box.caption!r} at {x},{y} size {w}x{h}: {shown!r}")
        check_equal(windows[0][1], box.caption, "the box's X window name against its accessible name")
        return box

    def wait_box_closed(self):
        wait_until(lambda: not self.other_windows() and not self.other_accessibles(), "the box to close")
        self._alive()

    def close(self):
        """Asks the main window to close; returns the exit status."""
        self.x.request_close(self.form_wid)
        return self.process.wait(WAIT)


def _single(items):
    return items[0] if len(items) == 1 else None


def check_error_box(program, box, text, take_screenshot=None):
    """An error box: the title as caption, the text, a stop icon, one OK button.
    take_screenshot() takes a screenshot and returns its path."""
    check_equal(box.caption, program.title, "error box caption")
    check_equal(box.text, text, "error box text")
    check_equal(box.buttons, ["OK"], "error box buttons")
    check_equal(len(box.images), 1, "icons in the error box")
    if take_screenshot:
        # The stop icon is red; the question, warning and information icons
        # are not. Taken again until the box has been painted.
        wait_until(lambda: e2e_session.red_share(take_screenshot(), box.images[0]) > 0.2,
                   "a red (stop) icon where the error box shows its image")


def check_value_box(program, box, text):
    check_equal(box.caption, program.title, "value box caption")
    check_equal(box.text, text, "value box text")
    check_equal(box.buttons, ["OK"], "value box buttons")
    check_equal(box.images, [], "icons in the value box")


def press_and_close_box(program, key):
    program.x.key(key)
    program.wait_box_closed()


def press(program, button):
    """Presses `button` from the keyboard. The focus starts on Button1 and, once
    a box has closed and the window is active again, comes back to the button
    pressed last; Tab moves it between the two."""
    focused = getattr(program, "pressed_last", "Button1")
    if getattr(program, "box_shown", False):
        program.focus_form()
        program.box_shown = False
    program.wait_focus(focused)
    if focused != button:
        move_focus(program, "Tab" if button == "Button2" else "shift+Tab", button)
    program.x.key("Return")
    program.pressed_last = button


def move_focus(program, key, button):
    """Sends `key` until the focus is on `button`. While the program waits on a
    driver call (the last press may still be connecting) it answers only Escape
    and a close and drops other keys: a key it dropped goes again. A key it
    took moves the focus at once, so waiting SETTLE twice before the next one
    never moves it twice."""
    deadline = time.monotonic() + WAIT
    while True:
        program.x.key(key)
        try:
            program.wait_focus(button, min(2 * SETTLE, max(deadline - time.monotonic(), 0)))
            return
        except Failure:
            if time.monotonic() >= deadline:
                raise


def close_box(program, key):
    """Closes the box that is up; the next press gives the window the focus."""
    press_and_close_box(program, key)
    program.box_shown = True


# --- Scenarios --------------------------------------------------------------


def scenario_start(session, args):
    """Window geometry, buttons and keyboard focus right after start."""
    program = Program(session, session.copy_deployment(args.deploy))
    program.show()

    check_equal(program.x.geometry(program.form_wid), FORM_GEOMETRY, "Form1 position and outer size")
    # A task bar names the program by the window's icon text: the application
    # title, not the caption, in the newer property and in the older one.
    for prop in ("_NET_WM_ICON_NAME", "WM_ICON_NAME"):
        check_equal(program.x.text_property(program.form_wid, prop), program.title,
                    f"Form1's {prop}")
    check_equal(sorted(b.get_name() for b in program.atspi.buttons(program.form)), sorted(BUTTONS),
                "the buttons of Form1")
    # Without a window manager the X window is the client area, so client
    # positions are screen positions less the window's.
    fx, fy = FORM_GEOMETRY[:2]
    for name, expected in BUTTONS.items():
        x, y, w, h = program.atspi.extents(program.atspi.button(program.form, name))
        check_equal((x - fx, y - fy, w, h), expected, f"{name} client position and size")

    program.wait_focus("Button1")
    move_focus(program, "Tab", "Button2")
    program.x.key("shift+Tab")
    program.wait_focus("Button1")
    check_equal(program.other_windows(), [], "windows other than Form1")
    check_equal(program.close(), 0, "exit status")


def scaled(value, dpi):
    """value * dpi / 96, rounded half away from zero, as the window scales."""
    return (2 * value * dpi + 96) // (2 * 96)


def dpi_row(dpi):
    """On a screen of `dpi` pixels per inch (the Xft.dpi that desktops set):
    the window opens at its stored position, its outer size, the buttons'
    client bounds and the font scaled by dpi / 96."""

    def scenario(session, args):
        subprocess.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                        "RESOURCE_MANAGER", f"Xft.dpi:\t{dpi}\n"],
                       env=session.env, check=True, timeout=WAIT)
        program = Program(session, session.copy_deployment(args.deploy))
        program.show()
        shoot(session, args, f"dpi.{dpi}-window")
        x, y, w, h = FORM_GEOMETRY
        check_equal(program.x.geometry(program.form_wid), (x, y, scaled(w, dpi), scaled(h, dpi)),
                    "Form1 position and outer size")
        for name, bounds in BUTTONS.items():
            bx, by, bw, bh = program.atspi.extents(program.atspi.button(program.form, name))
            check_equal((bx - x, by - y, bw, bh), tuple(scaled(v, dpi) for v in bounds),
                        f"{name} client position and size")
        check_equal(program.close(), 0, "exit status")

    return scenario


def scenario_missing_connection_file(session, args):
    """Button1 without dbxconnections.ini: an error box, twice; the window is blocked meanwhile."""
    deploy = session.copy_deployment(args.deploy, leave_out=("dbxconnections.ini",))
    program = Program(session, deploy)
    program.show()
    program.wait_focus("Button1")
    expected = f"Driver/Connection Registry File '{deploy}/dbxconnections.ini' not found."

    program.x.key("Return")
    box = program.wait_box()
    check_error_box(program, box, expected,
                    lambda: shoot(session, args, "missing_connection_file-error-box"))

    # The main window takes no input while the box is up: a click on Button1
    # would otherwise run its handler again and put up a second box.
    bx, by, bw, bh = program.atspi.extents(program.atspi.button(program.form, "Button1"))
    cx, cy = bx + bw // 2, by + bh // 2
    x, y, w, h = program.x.geometry(box.wid)
    check(not (x <= cx < x + w and y <= cy < y + h), "the box covers Button1; cannot try a click on it")
    program.x.click(cx, cy)
    time.sleep(SETTLE)
    check_equal(len(program.other_windows()), 1, "boxes after clicking the blocked main window")
    check_equal(program.focused_buttons(), [], "focused buttons of Form1 while the box is up")

    press_and_close_box(program, "Return")
    # The focus returns to Button1 once the window is active again.
    program.focus_form()
    program.wait_focus("Button1")
    program.x.key("Return")
    check_error_box(program, program.wait_box(), expected)
    press_and_close_box(program, "Return")
    check_equal(program.close(), 0, "exit status")


def scenario_happy_path(session, args):
    """Button1 connects, Button2 shows the demo value, then refuses the open data set."""
    for name in ("dbxconnections.ini", "dbxdrivers.ini", "libdbxsqlite.so", "demo.db"):
        check(os.path.exists(os.path.join(args.deploy, name)), f"the deployment folder has no {name}")
    program = Program(session, session.copy_deployment(args.deploy))
    program.show()
    program.wait_focus("Button1")

    program.x.key("Return")
    # Tab is taken only after the click has been handled; had the connect
    # failed, its box would be up and the focus would not move.
    move_focus(program, "Tab", "Button2")
    check_equal(program.other_windows(), [], "windows after Button1 with the full deployment")

    program.x.key("Return")
    box = program.wait_box()
    shoot(session, args, "happy_path-value-box")
    check_value_box(program, box, DEMO_VALUE)
    # The value box is centred on the screen.
    x, y, w, h = program.x.geometry(box.wid)
    sw, sh = e2e_session.SCREEN
    check(abs(2 * x + w - sw) <= 2 and abs(2 * y + h - sh) <= 2,
          f"value box at {x},{y} size {w}x{h} is not centred on the {sw}x{sh} screen")
    press_and_close_box(program, "Escape")

    program.focus_form()
    program.wait_focus("Button2")
    program.x.key("Return")
    box = program.wait_box()
    check_error_box(program, box, "SQLDataSet1: Cannot perform this operation on an open dataset.",
                    lambda: shoot(session, args, "happy_path-open-dataset-box"))
    press_and_close_box(program, "Return")
    check_equal(program.close(), 0, "exit status")


def scenario_stored_profile(session, args):
    """Button2 first connects with the stored profile, whose driver is not on this machine."""
    program = Program(session, session.copy_deployment(args.deploy))
    program.show()
    program.wait_focus("Button1")
    move_focus(program, "Tab", "Button2")

    program.x.key("Return")
    box = program.wait_box()
    check_error_box(program, box, "Unable to Load oradrv.dll.",
                    lambda: shoot(session, args, "stored_profile-error-box"))
    press_and_close_box(program, "Return")

    # The program goes on; Space presses the focused button as Enter does.
    program.focus_form()
    program.wait_focus("Button2")
    program.x.key("space")
    check_error_box(program, program.wait_box(), "Unable to Load oradrv.dll.")
    press_and_close_box(program, "Return")
    check_equal(program.close(), 0, "exit status")


# A box is up: the main window is disabled. Rows: (name, files left out of
# the deployment, buttons pressed before the one that shows the box, that
# button, the box's text).
UNDER_BOX_ROWS = [
    ("error_box", ("dbxconnections.ini",), (), "Button1",
     "Driver/Connection Registry File '{deploy}/dbxconnections.ini' not found."),
    ("value_box", (), ("Button1",), "Button2", DEMO_VALUE),
]


def under_box_row(row):
    """While the box is up, assistive technology reports both buttons
    insensitive and their Press runs nothing: no second box comes. Once the
    box has gone, the buttons are sensitive and Press runs a handler again."""
    _name, leave_out, before, button, text = row

    def scenario(session, args):
        deploy = session.copy_deployment(args.deploy, leave_out=leave_out)
        program = Program(session, deploy)
        program.show()
        for pressed in before:
            press(program, pressed)
        press(program, button)
        box = program.wait_box()
        check_equal(box.text, text.format(deploy=deploy), "the box's text")
        buttons = {name: program.atspi.button(program.form, name) for name in BUTTONS}
        check_equal({name: program.atspi.sensitive(b) for name, b in buttons.items()},
                    {name: False for name in BUTTONS}, "buttons sensitive while the box is up")
        for name in BUTTONS:
            program.atspi.do_action(buttons[name], "Press")
        time.sleep(SETTLE)
        check_equal(len(program.other_windows()), 1, "boxes after Press on both buttons")
        check_equal(program.process.running(), True, "the program runs")
        press_and_close_box(program, "Return")

        wait_until(lambda: all(program.atspi.sensitive(b) for b in buttons.values()),
                   "both buttons sensitive once the box has gone")
        check(program.atspi.do_action(buttons["Button2"], "Press"),
              "Button2 offers no Press once the box has gone")
        box = program.wait_box()
        check(box.text, "Press on Button2 once the box has gone shows a box")
        press_and_close_box(program, "Return")
        check_equal(program.close(), 0, "exit status")

    return scenario


# A close request of the main window near a box is never lost: it is taken
# when it comes or at once after the box has gone. Rows: (name, seconds after
# the Return that closes the value box that the close request is sent, None:
# while the box is up, before the Return). Each row runs the program anew
# CLOSE_NEAR_BOX_RUNS times, since a request lost to a race is lost in some
# runs only.
CLOSE_NEAR_BOX_ROWS = [("under_the_box", None), ("with_the_return", 0.0),
                       ("after_the_return", 0.05)]
CLOSE_NEAR_BOX_RUNS = 8


def close_near_box_row(row):
    _name, after_return = row

    def scenario(session, args):
        deploy = session.copy_deployment(args.deploy)
        for run in range(CLOSE_NEAR_BOX_RUNS):
            program = Program(session, deploy)
            program.show()
            press(program, "Button1")
            press(program, "Button2")
            check_value_box(program, program.wait_box(), DEMO_VALUE)
            if after_return is None:
                program.x.request_close(program.form_wid)
                time.sleep(SETTLE)
                program.x.key("Return")  # should the box still be up
            else:
                program.x.key_then_close("Return", program.form_wid, after_return)
            try:
                status = program.process.wait(WAIT)
            except Failure:
                raise Failure(f"run {run + 1}: the close request was lost") from None
            check_equal(status, 0, f"run {run + 1}: exit status")
            session.processes.remove(program.process)

    return scenario


def scenario_command_line(session, args):
    """Qt's -display option reaches Qt, other arguments are ignored: the window
    opens on the display named on the command line alone. Started outside a
    login session (no XDG_RUNTIME_DIR), the program writes on the terminal one
    line for each argument it ignores, and nothing else."""
    program = Program(session, session.copy_deployment(args.deploy),
                      args=["-display", session.env["DISPLAY"], "--no-such-option", "extra.txt"],
                      env_changes={"DISPLAY": None, "QT_QPA_PLATFORM": None, "XDG_RUNTIME_DIR": None})
    program.show()
    program.wait_focus("Button1")
    check_equal(program.close(), 0, "exit status")
    see = ", ignored (issueview --help lists the options)\n"
    check_equal(program.process.output(),
                f"issueview: unknown option --no-such-option{see}"
                f"issueview: unexpected argument extra.txt{see}",
                "what the program wrote on standard output and error")


def scenario_wayland(session, args):
    """In a Wayland session without an X display, the window is shown natively
    through Qt's Wayland platform plugin, with its buttons."""
    if shutil.which("weston") is None:
        raise Skip("weston is not installed (Debian: weston)")
    wayland = session.start_wayland()
    process = session.start_program(
        os.path.join(session.copy_deployment(args.deploy), "issueview"),
        env_changes={"DISPLAY": None, "QT_QPA_PLATFORM": None, "WAYLAND_DISPLAY": wayland,
                     "XDG_SESSION_TYPE": "wayland"})
    atspi = session.atspi
    app = wait_until(lambda: process.running() and atspi.application(process.pid),
                     "the program on the AT-SPI bus")
    form = wait_until(lambda: _single(atspi.windows(app, "Form1")), 'the accessible window "Form1"')
    wait_until(lambda: sorted(b.get_name() for b in atspi.buttons(form)) == sorted(BUTTONS),
               "the buttons of Form1")
    with open(f"/proc/{process.pid}/maps") as maps:
        plugins = {os.path.basename(line.split()[-1]) for line in maps if "/platforms/" in line}
    check_equal(sorted(plugins), ["libqwayland-generic.so"], "Qt platform plugins loaded")


def desktop_entry(path):
    """The keys of a desktop file's [Desktop Entry] group."""
    entries, group = {}, None
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line:
                key, _, value = line.partition("=")
                entries[key] = value
    return entries


def scenario_desktop_identity(session, args):
    """The windows carry the id of the desktop entry that launches them, so
    that a shell ties them to its icon and name: on X11 the main window's
    WM_CLASS (instance and class) is the entry's StartupWMClass, which is the
    entry's id; on Wayland the app_id the program sends is that id too."""
    check(args.desktop_file, "no --desktop-file given")
    desktop_id = os.path.basename(args.desktop_file).removesuffix(".desktop")
    check_equal(desktop_entry(args.desktop_file).get("StartupWMClass"), desktop_id,
                f"StartupWMClass of {args.desktop_file}")
    deploy = session.copy_deployment(args.deploy)
    program = Program(session, deploy)
    program.show()
    result = subprocess.run(["xprop", "-id", str(program.form_wid), "WM_CLASS"], env=program.x.env,
                            capture_output=True, text=True, timeout=WAIT)
    check_equal(result.stdout.strip(), f'WM_CLASS(STRING) = "{desktop_id}", "{desktop_id}"',
                "WM_CLASS of Form1")
    check_equal(program.close(), 0, "exit status")

    if shutil.which("weston") is None:
        raise Skip("weston is not installed (Debian: weston)")
    # libwayland's own log of every request sent, with WAYLAND_DEBUG=client.
    process = session.start_program(
        os.path.join(deploy, "issueview"),
        env_changes={"DISPLAY": None, "QT_QPA_PLATFORM": None, "WAYLAND_DISPLAY": session.start_wayland(),
                     "XDG_SESSION_TYPE": "wayland", "WAYLAND_DEBUG": "client"})
    sent = wait_until(lambda: process.running() and re.findall(r'set_app_id\("([^"]*)"\)', process.output()),
                      "the program's xdg_toplevel.set_app_id request")
    check_equal(sorted(set(sent)), [desktop_id], "the Wayland app_id of the program's windows")


def guide_configuration(session, examples, engine):
    """Does what the user guide says for `engine`, with the installed examples:
    the registry file made from examples/registry.reg with /home/you replaced
    by the home folder, the engine's dbxconnections.ini beside it, and for
    ODBC the example data sources as the user's ~/.odbc.ini. Returns the
    connection file made and the environment changes: XDG_CONFIG_HOME unset,
    for the default ~/.config; and ODBCINI naming that ~/.odbc.ini, since
    unixODBC takes the home folder from the user database, not from HOME,
    and the session's home is not the user's."""
    home = session.env["HOME"]
    config = os.path.join(home, ".config", "issueview")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(examples, "registry.reg")) as f:
        registry = f.read().replace("/home/you", home)
    with open(os.path.join(config, "registry.reg"), "w") as f:
        f.write(registry)
    connections = shutil.copy(os.path.join(examples, engine, "dbxconnections.ini"), config)
    env_changes = {"XDG_CONFIG_HOME": None}
    if engine == "odbc":
        env_changes["ODBCINI"] = shutil.copy(os.path.join(examples, "odbc", "odbc.ini"),
                                             os.path.join(home, ".odbc.ini"))
    return connections, env_changes


def drivers_loaded(pid):
    """The file names of the driver libraries mapped into the process."""
    with open(f"/proc/{pid}/maps") as maps:
        return sorted({os.path.basename(line.split()[-1]) for line in maps
                       if re.search(r"/libdbx[a-z]+\.so$", line.strip())})


def installed_examples_row(engine, driver, value, prepare=None):
    """The installed program with a configuration folder of the user's own,
    made from the installed examples as the user guide says (XDG_CONFIG_HOME
    unset, so the default ~/.config): Button1 then Button2 show `value`,
    read through the engine's driver library `driver`."""

    def scenario(session, args):
        connections, env_changes = guide_configuration(session, args.examples, engine)
        if prepare:
            prepare(session, args, connections)
        program = Program(session, args.deploy, env_changes=env_changes)
        program.show()
        program.wait_focus("Button1")
        program.x.key("Return")
        move_focus(program, "Tab", "Button2")
        check_equal(program.other_windows(), [], "windows after Button1 with the example configuration")
        program.x.key("Return")
        check_value_box(program, program.wait_box(), value)
        check_equal(drivers_loaded(program.process.pid), [driver], "driver libraries loaded")
        press_and_close_box(program, "Return")
        check_equal(program.close(), 0, "exit status")

    return scenario


def pg_example_login(session, args, connections):
    """The PostgreSQL example aimed at the test server: its port, database and
    role put in place of the example's, the password in ~/.pgpass as the
    example advises (its Password stays empty)."""
    pg = read_env_file(args.pg_env)
    if not pg:
        raise Skip(f"no PostgreSQL test server facts in {args.pg_env}")
    with open(connections) as f:
        text = f.read()
    for old, new in (("port=5432 dbname=issues", f"port={pg['PGPORT']} dbname={pg['PGDATABASE']}"),
                     ("User_Name=you", f"User_Name={pg['PGUSER']}")):
        check(old in text, f"the PostgreSQL example has no {old!r}")
        text = text.replace(old, new)
    with open(connections, "w") as f:
        f.write(text)
    pgpass = os.path.join(session.env["HOME"], ".pgpass")
    with open(os.open(pgpass, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
        f.write(f"*:{pg['PGPORT']}:*:{pg['PGUSER']}:{pg['PGPASSWORD']}\n")


def mysql_example_login(session, args, connections):
    """The MariaDB/MySQL example aimed at the test server: its address and
    port, database, user and password put in place of the example's, the file
    made readable by the user alone as the example says."""
    maria = read_env_file(args.mariadb_env)
    if not maria:
        raise Skip(f"no MariaDB test server facts in {args.mariadb_env}")
    with open(connections) as f:
        text = f.read()
    for old, new in (("HostName=localhost\n",
                      f"HostName={maria['MARIADB_HOST']}:{maria['MARIADB_PORT']}\n"),
                     ("Database=issues\n", f"Database={maria['MARIADB_DATABASE']}\n"),
                     ("User_Name=you\n", f"User_Name={maria['MARIADB_USER']}\n"),
                     ("Password=\n", f"Password={maria['MARIADB_PASSWORD']}\n")):
        check(old in text, f"the MariaDB/MySQL example has no {old.strip()!r}")
        text = text.replace(old, new)
    with open(os.open(connections, os.O_WRONLY | os.O_TRUNC), "w") as f:
        f.write(text)
    os.chmod(connections, 0o600)


# Written to the credentials file of the stored profile: it must appear in no trace line.
STORED_PASSWORD = "stored-pw-7c1e"


def scenario_installed(session, args):
    """The installed program, started by its name on the PATH, outside a login
    session (no XDG_RUNTIME_DIR), with the trace on: the stored profile's
    driver is missing; Button1 then Button2 show the value of the installed
    configuration; the trace names the files, libraries and target and the
    failure with its box's text, never a password."""
    credentials = os.path.join(session.env["XDG_CONFIG_HOME"], "issueview", "credentials")
    os.makedirs(os.path.dirname(credentials), exist_ok=True)
    with open(os.open(credentials, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
        f.write(f"User_Name=scott\nPassword={STORED_PASSWORD}\n")
    program = Program(session, args.deploy,
                      env_changes={"ISSUEVIEW_TRACE": "1", "XDG_RUNTIME_DIR": None})
    program.show()
    program.wait_focus("Button1")
    move_focus(program, "Tab", "Button2")
    program.x.key("Return")
    check_error_box(program, program.wait_box(), "Unable to Load oradrv.dll.")
    press_and_close_box(program, "Return")

    program.focus_form()
    program.x.key("shift+Tab")
    program.wait_focus("Button1")
    program.x.key("Return")
    move_focus(program, "Tab", "Button2")
    check_equal(program.other_windows(), [], "windows after Button1 with the installed configuration")
    program.x.key("Return")
    check_value_box(program, program.wait_box(), args.value)
    press_and_close_box(program, "Escape")
    check_equal(program.close(), 0, "exit status")

    output = program.process.output()
    print(output)
    lines = output.splitlines()
    for line in lines:
        check(line.startswith("issueview: "), f"a line on standard error that is no trace line: {line!r}")
        check(STORED_PASSWORD not in line, f"the stored password is traced: {line!r}")
    folder = os.path.dirname(os.path.realpath(program.program))
    for part in (f"dbxconnections.ini: {folder}/dbxconnections.ini (beside the program)",
                 f"dbxdrivers.ini: {folder}/dbxdrivers.ini (beside the program)",
                 "driver library oradrv.dll: not loaded: oradrv.dll: cannot open shared object file",
                 f"connection section [OracleConnection] of {folder}/dbxconnections.ini",
                 f"driver library libdbxsqlite.so: loaded {folder}/libdbxsqlite.so",
                 "vendor library libsqlite3.so.0: loaded /",
                 "connect failed: Unable to Load oradrv.dll.",
                 # The package check runs it on an edited configuration.
                 "connect: database file /",
                 'execute: "select * from zorud21" ran in ',
                 'open: "select * from zorud21" ran in ',
                 ", the first row read"):
        check(any(part in line for line in lines), f"no trace line holds {part!r}")


# Configuration faults that Button1 meets, each with its error box's text
# ({deploy} is the deployment copy, in the texts and the registry values). A
# file's content None removes it; FOLDER puts a folder in its place (as root,
# permissions do not stop a read), FIFO a named pipe with no writer and
# DEV_ZERO a link to the endless /dev/zero; the registry file takes the same.
FOLDER = object()
FIFO = object()
DEV_ZERO = object()


def put_in_place(path, content):
    """Replaces whatever is at path (never opening it: it may be a pipe)."""
    if os.path.lexists(path):
        if os.path.isdir(path) and not os.path.islink(path):
            os.rmdir(path)
        else:
            os.remove(path)
    if content is FOLDER:
        os.mkdir(path)
    elif content is FIFO:
        os.mkfifo(path)
    elif content is DEV_ZERO:
        os.symlink("/dev/zero", path)
    elif content is not None:
        with open(path, "w", encoding="utf-8") as f:
            f.write(content)


CONNECTIONS = "[OracleConnection]\nDriverName=SQLite\nDatabase=demo.db\nBlobSize=-1\n"
DRIVERS = ("[SQLite]\nLibraryName=libdbxsqlite.so\nGetDriverFunc=getSQLDriverSQLITE\n"
           "VendorLib=libsqlite3.so.0\n")
REGISTRY_HEADER = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\DataAccess\\Settings]\n"
FAILURE_ROWS = [
    ("no_section", {"dbxconnections.ini": "[Other]\nDriverName=SQLite\nDatabase=demo.db\n"}, None,
     "Missing DriverName property."),
    ("no_database", {"dbxconnections.ini": "[OracleConnection]\nDriverName=SQLite\n"}, None,
     "Missing Database property."),
    ("no_driver_file", {"dbxdrivers.ini": None}, None,
     "SQLConnection1: DLL/Shared Library Name not Set."),
    ("no_driver_section", {"dbxdrivers.ini": "[Oracle]\nLibraryName=oradrv.dll\n"}, None,
     "SQLConnection1: DLL/Shared Library Name not Set."),
    ("driver_library_missing", {"dbxdrivers.ini": DRIVERS.replace("libdbxsqlite.so", "libdbxnone.so")},
     None, "Unable to Load libdbxnone.so."),
    ("no_entry_point", {"dbxdrivers.ini": DRIVERS.replace("=getSQLDriverSQLITE", "=getSQLDriverNONE")},
     None, "Unable to Find Procedure getSQLDriverNONE."),
    ("vendor_library_relative", {"dbxdrivers.ini": DRIVERS.replace("=libsqlite3.so.0", "=lib/libsqlite3.so.0")},
     None, "Unable to Load lib/libsqlite3.so.0."),
    ("vendor_library_missing", {"dbxdrivers.ini": DRIVERS.replace("libsqlite3.so.0", "libsqlite3-none.so.0")},
     None, "Unable to Load libsqlite3-none.so.0."),
    ("blob_size", {"dbxconnections.ini": CONNECTIONS.replace("BlobSize=-1", "BlobSize= lots ")}, None,
     "'lots' is not a valid integer value."),
    ("missing_database", {"dbxconnections.ini": CONNECTIONS.replace("demo.db", "none.db")}, None,
     "unable to open database file."),
    ("unreadable_file", {"dbxconnections.ini": FOLDER}, None,
     "Cannot open file {deploy}/dbxconnections.ini."),
    ("registry_not_text", {}, '"Driver Registry File"=dword:00000001\n',
     "Invalid data type for 'Driver Registry File'"),
    ("fifo_connection_file", {"dbxconnections.ini": FIFO}, None,
     "Cannot open file {deploy}/dbxconnections.ini."),
    ("dev_zero_connection_file", {"dbxconnections.ini": DEV_ZERO}, None,
     "Cannot open file {deploy}/dbxconnections.ini."),
    ("fifo_driver_file", {"dbxdrivers.ini": FIFO}, None, "Cannot open file {deploy}/dbxdrivers.ini."),
    ("dev_zero_driver_file", {"dbxdrivers.ini": DEV_ZERO}, None,
     "Cannot open file {deploy}/dbxdrivers.ini."),
    ("fifo_driver_library", {"libdbxsqlite.so": FIFO}, None, "Unable to Load libdbxsqlite.so."),
    ("fifo_database", {"demo.db": FIFO}, None, "The database {deploy}/demo.db is not a regular file."),
    ("dev_zero_database", {"demo.db": DEV_ZERO}, None,
     "The database {deploy}/demo.db is not a regular file."),
    # A registry file that cannot be read is as good as none: the window comes
    # up, and the files are the defaults beside the program.
    ("fifo_registry_file", {"dbxconnections.ini": None}, FIFO,
     "Driver/Connection Registry File '{deploy}/dbxconnections.ini' not found."),
    ("dev_zero_registry_file", {"dbxconnections.ini": None}, DEV_ZERO,
     "Driver/Connection Registry File '{deploy}/dbxconnections.ini' not found."),
    ("registry_names_fifo", {"named.ini": FIFO}, '"Connection Registry File"="{deploy}/named.ini"\n',
     "Cannot open file {deploy}/named.ini."),
    ("registry_names_dev_zero", {}, '"Driver Registry File"="/dev/zero"\n', "Cannot open file /dev/zero."),
    # Files as editors save them: a byte-order mark is skipped (the section
    # after it is read), a NUL inside a value is refused.
    ("byte_order_mark", {"dbxconnections.ini": "\ufeff[OracleConnection]\nDriverName=SQLite\n"}, None,
     "Missing Database property."),
    ("nul_in_database", {"dbxconnections.ini": CONNECTIONS.replace("demo.db", "demo.db\0.junk")}, None,
     "The entry 'Database' on line 3 of {deploy}/dbxconnections.ini holds a NUL character."),
]
# Faults of the credentials file ({config} is the user's configuration
# folder), met by Button2 with the stored profile before Button1.
STORED_PROFILE_ROWS = [
    ("fifo_credentials", {"{config}/credentials": FIFO}, None, "Cannot open file {config}/credentials."),
    ("dev_zero_credentials", {"{config}/credentials": DEV_ZERO}, None,
     "Cannot open file {config}/credentials."),
]


def failure_row(row, button):
    """A configuration fault (Button1) or a fault of the credentials file met
    by the stored profile (Button2): its error box with the exact text, again
    on a second press; the program goes on and closes with 0."""
    label, files, registry_values, expected = row

    def scenario(session, args):
        config = os.path.join(session.env["XDG_CONFIG_HOME"], "issueview")
        registry = os.path.join(config, "registry.reg")
        os.makedirs(config, exist_ok=True)
        deploy = session.copy_deployment(args.deploy, name=label)
        for name, content in files.items():
            put_in_place(os.path.join(deploy, name.format(config=config)), content)
        if isinstance(registry_values, str):
            put_in_place(registry, REGISTRY_HEADER + registry_values.format(deploy=deploy))
        elif registry_values is not None:
            put_in_place(registry, registry_values)

        program = Program(session, deploy)
        program.show()
        if button == "Button2":
            program.wait_focus("Button1")
            program.x.key("Tab")
        for _ in range(2):
            program.wait_focus(button)
            program.x.key("Return")
            check_error_box(program, program.wait_box(), expected.format(deploy=deploy, config=config))
            press_and_close_box(program, "Return")
            program.focus_form()
        check_equal(program.close(), 0, "exit status")

    return scenario


def read_env_file(path):
    """NAME=value lines as a dict; empty when the file is missing."""
    facts = {}
    if path and os.path.exists(path):
        with open(path) as f:
            for line in f:
                name, sep, value = line.rstrip("\n").partition("=")
                if sep:
                    facts[name] = value
    return facts


def write_odbc_config(session, drivers, sources):
    """unixODBC configured in the session's folder: odbcinst.ini with
    `drivers` (name: driver library), odbc.ini with the data sources
    `sources` (name: {key: value}). Returns the environment that points the
    program's driver manager there."""
    folder = session.path("odbc")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "odbcinst.ini"), "w") as f:
        f.write("\n".join(f"[{name}]\nDriver={library}\n" for name, library in drivers.items()))
    with open(os.path.join(folder, "odbc.ini"), "w") as f:
        f.write("\n".join(f"[{name}]\n" + "".join(f"{key}={value}\n" for key, value in entries.items())
                          for name, entries in sources.items()))
    return {"ODBCSYSINI": folder, "ODBCINI": os.path.join(folder, "odbc.ini")}


def odbc_setup(session, args, deploy):
    """unixODBC set up with Debian's SQLite and PostgreSQL ODBC drivers, the
    data sources "issues" (SQLite ODBC on the deployment's demo.db) and, when
    the test server runs, "issuespg". Returns the driver manager's
    environment and the test server's facts."""
    pg = read_env_file(args.pg_env)
    sources = {"issues": {"Driver": "SQLite3", "Database": f"{deploy}/demo.db"}}
    if pg:
        sources["issuespg"] = {"Driver": "PostgreSQL Unicode", "Servername": pg["PGHOST"],
                               "Port": pg["PGPORT"], "Database": pg["PGDATABASE"],
                               "UseDeclareFetch": 1, "Fetch": 20, "BoolsAsChar": 0}
    drivers = {"SQLite3": args.sqlite_odbc, "PostgreSQL Unicode": args.pg_odbc}
    return write_odbc_config(session, drivers, sources), pg


def odbc_connections(database, user="", password=""):
    return ("[OracleConnection]\nDriverName=ODBC\n"
            f"Database={database}\nUser_Name={user}\nPassword={password}\n"
            "RowsetSize=20\nBlobSize=-1\nODBC TransIsolation=ReadCommited\n")


# Values through the ODBC driver: the demo database by a data source name and
# by a connection string, the PostgreSQL test server with its login. Each row:
# label, the connection file made of (deploy, pg), the value Button2 shows.
ODBC_VALUE_ROWS = [
    ("data_source_name", lambda deploy, pg: odbc_connections("issues"), DEMO_VALUE),
    ("connection_string", lambda deploy, pg: odbc_connections(
        f"DRIVER={{SQLite3}};Database={deploy}/demo.db", "scott", "TIGR"), DEMO_VALUE),
    ("postgresql", lambda deploy, pg: odbc_connections("issuespg", pg["PGUSER"], pg["PGPASSWORD"]),
     "first row from PostgreSQL"),
]
# The driver manager's own failures: label, the connection file, the client
# library of dbxdrivers.ini replaced by a missing one (or None), the box's
# text made of pg ("..." before a text that ends it).
ODBC_FAILURE_ROWS = [
    ("no_such_data_source", lambda deploy, pg: odbc_connections("nosuchdsn"), None,
     lambda pg: "[unixODBC][Driver Manager]Data source name not found and no default driver"
     " specified (SQLSTATE IM002)"),
    # unixODBC puts "[unixODBC]" before some of a driver's messages.
    ("refused_login", lambda deploy, pg: odbc_connections("issuespg", pg["PGUSER"], "not-the-password"),
     None, lambda pg: '...connection to server at "127.0.0.1", port ' + pg["PGPORT"] +
     ' failed: FATAL:  password authentication failed for user "issueview" (SQLSTATE 08001)'),
    ("driver_manager_missing", lambda deploy, pg: odbc_connections("issues"), "libodbc.so.2",
     lambda pg: "Unable to Load libodbc-none.so.2."),
    # Refused before the driver manager sees them: a brace left open, which
    # would take the login into the driver's name and show it whole, and a
    # string longer than drivers take.
    ("brace_not_closed", lambda deploy, pg: odbc_connections(
        f"DRIVER={{PostgreSQL Unicode;Servername={pg['PGHOST']};Database=issues", "tester",
        "not-the-password;x"), None,
     lambda pg: 'The ODBC connection string is not sent: the "{" at character 8 that opens the'
     ' value of "DRIVER" is never closed by a "}"'),
    ("longer_than_drivers_take", lambda deploy, pg: odbc_connections(
        f"DRIVER={{SQLite3}};Database={deploy}/demo.db;Comment=" + "a" * 65536, "tester",
        "not-the-password;x"), None,
     lambda pg: "...more than the 32768 that drivers take; it is not sent."),
]


def odbc_deployment(session, args, connections):
    """A deployment copy with unixODBC set up and the connection file made of
    (deploy, pg); returns the copy, the driver manager's environment and the
    test server's facts."""
    deploy = session.copy_deployment(args.deploy)
    odbc_env, pg = odbc_setup(session, args, deploy)
    check(pg, f"no PostgreSQL test server facts in {args.pg_env}")
    with open(os.path.join(deploy, "dbxconnections.ini"), "w") as f:
        f.write(connections(deploy, pg))
    return deploy, odbc_env, pg


def odbc_value_row(row):
    """Button1 then Button2 through the ODBC driver show the row's value."""
    _label, connections, value = row

    def scenario(session, args):
        deploy, odbc_env, _pg = odbc_deployment(session, args, connections)
        program = Program(session, deploy, env_changes=odbc_env)
        program.show()
        program.wait_focus("Button1")
        program.x.key("Return")
        move_focus(program, "Tab", "Button2")
        check_equal(program.other_windows(), [], "windows after Button1")
        program.x.key("Return")
        check_value_box(program, program.wait_box(), value)
        press_and_close_box(program, "Return")
        check_equal(program.close(), 0, "exit status")

    return scenario


def odbc_failure_row(row):
    """Button1 through the ODBC driver gives the row's error box, twice."""
    _label, connections, vendor, text = row

    def scenario(session, args):
        deploy, odbc_env, pg = odbc_deployment(session, args, connections)
        if vendor:
            drivers = os.path.join(deploy, "dbxdrivers.ini")
            with open(drivers) as f:
                content = f.read()
            with open(drivers, "w") as f:
                f.write(content.replace(vendor, "libodbc-none.so.2"))
        expected = text(pg)
        program = Program(session, deploy, env_changes=odbc_env)
        program.show()
        for _ in range(2):
            program.wait_focus("Button1")
            program.x.key("Return")
            box = program.wait_box()
            if expected.startswith("..."):
                check(box.text.endswith(expected[3:]) and "not-the-password" not in box.text,
                      f"error box text {box.text!r} does not end with {expected[3:]!r}")
                check_error_box(program, box, box.text)
            else:
                check_error_box(program, box, expected)
            press_and_close_box(program, "Return")
            program.focus_form()
        check_equal(program.close(), 0, "exit status")

    return scenario


# Texts too large for a box: each box fits on the screen with its OK button
# and shows the beginning of the text with a note of how much is left out.
SHOWN_BYTES = 32 * 1024
GIB = 1 << 30
# Room for the program and a few copies of a 1 GB value; and room for the
# program with less than one such copy.
ONE_GB_LIMIT = 8 * GIB
NO_ROOM_LIMIT = GIB + GIB // 2


def not_shown_note(shown, total):
    return f"Only the first {shown} of {total} bytes are shown."


def check_box_fits(program, box):
    x, y, w, h = program.x.geometry(box.wid)
    sw, sh = e2e_session.SCREEN
    check(0 <= x and 0 <= y and x + w <= sw and y + h <= sh,
          f"box at {x},{y} size {w}x{h} does not fit on the {sw}x{sh} screen")
    check(w <= sw // 2 + 40, f"box {w} px wide, more than half the {sw} px screen")
    bx, by, bw, bh = program.atspi.extents(program.atspi.button(box.accessible, "OK"))
    check(x <= bx and bx + bw <= x + w and y <= by and by + bh <= y + h,
          f"the OK button at {bx},{by} size {bw}x{bh} is outside the box")


def sanitized(program):
    """Whether the program file carries a sanitizer's run-time (AddressSanitizer
    reserves terabytes of address space for its shadow memory)."""
    with open(program, "rb") as f:
        return any(marker in f.read() for marker in (b"__asan_init", b"__msan_init", b"__tsan_init"))


def make_value_database(path, declared_type, size, piece):
    """A database whose zorud21 holds one ISSUE_DATA value of `size` bytes,
    `piece` repeated, written in pieces through SQLite's incremental BLOB I/O
    so that the whole value is never held in memory here."""
    import sqlite3

    with contextlib.closing(sqlite3.connect(path)) as db:
        db.execute(f"create table zorud21(ISSUE_DATA {declared_type})")
        db.execute("insert into zorud21 values (zeroblob(?))", (size,))
        chunk = piece * ((1 << 20) // len(piece))
        with db.blobopen("zorud21", "ISSUE_DATA", 1) as blob:
            written = 0
            while written < size:
                part = chunk[: size - written]
                blob.write(part)
                written += len(part)
        db.commit()


def show_value(session, args, name, database, address_space=None, timeout=WAIT):
    """Starts the program on `database`, presses Button1 then Button2 and
    returns the program and the box that comes up."""
    deploy = session.copy_deployment(args.deploy, name=name)
    with open(os.path.join(deploy, "dbxconnections.ini"), "w") as f:
        f.write(CONNECTIONS.replace("demo.db", database))
    program = Program(session, deploy, address_space=address_space)
    program.show()
    program.wait_focus("Button1")
    program.x.key("Return")
    move_focus(program, "Tab", "Button2")
    program.x.key("Return")
    return program, program.wait_box(timeout)


def scenario_long_error(session, args):
    """A 100 KB error text: its box fits, shows the beginning and says how
    much is not shown; the program goes on."""
    junk = "x" * (100 * 1024)
    deploy = session.copy_deployment(args.deploy, name="long_error")
    with open(os.path.join(deploy, "dbxconnections.ini"), "w") as f:
        f.write(CONNECTIONS.replace("BlobSize=-1", f"BlobSize={junk}"))
    program = Program(session, deploy)
    program.show()
    program.wait_focus("Button1")
    program.x.key("Return")
    box = program.wait_box()
    message = f"'{junk}' is not a valid integer value."
    check_error_box(program, box, message[:SHOWN_BYTES] + "\n" +
                    not_shown_note(SHOWN_BYTES, len(message)),
                    lambda: shoot(session, args, "large_texts.long_error-error-box"))
    check_box_fits(program, box)
    press_and_close_box(program, "Return")
    check_equal(program.close(), 0, "exit status")


def scenario_ten_mb(session, args):
    """A 10 MB value: its box fits, shows the beginning and says how much is
    not shown."""
    size = 10 * 1024 * 1024
    piece = b"ten megabytes of words\n"
    database = session.path("ten_mb.db")
    make_value_database(database, "TEXT", size, piece)
    program, box = show_value(session, args, "ten_mb", database)
    shoot(session, args, "large_texts.ten_mb-value-box")
    shown = (piece * (SHOWN_BYTES // len(piece) + 1))[:SHOWN_BYTES].decode()
    # The text view reads as its lines; the note follows.
    check_value_box(program, box, shown + "\n" + not_shown_note(SHOWN_BYTES, size))
    check_box_fits(program, box)
    press_and_close_box(program, "Escape")
    check_equal(program.close(), 0, "exit status")


def scenario_one_gb(session, args):
    """A 1 GB value under an address-space limit: its box fits, shows the
    beginning and says how much is not shown; then the same value where it
    cannot be held in memory: "Out of memory.", and the program goes on."""
    if sanitized(os.path.join(args.deploy, "issueview")):
        # A sanitizer's shadow memory does not fit under an address-space
        # limit, and without one a fault could take the machine's memory.
        raise Skip("the program is built with a sanitizer, which an address-space limit cannot hold")
    # About the largest value SQLite stores: its row, header included, stays
    # within SQLite's limit of 1,000,000,000 bytes.
    size = 1000 * 1000 * 1000 - 1000
    database = session.path("one_gb.db")
    make_value_database(database, "BLOB", size, b"v")
    # Reading and showing 1 GB is several steps' work.
    program, box = show_value(session, args, "one_gb", database, address_space=ONE_GB_LIMIT,
                              timeout=3 * WAIT)
    check_value_box(program, box, "v" * SHOWN_BYTES + "\n" + not_shown_note(SHOWN_BYTES, size))
    check_box_fits(program, box)
    press_and_close_box(program, "Escape")
    check_equal(program.close(), 0, "exit status after the 1 GB value")

    print("--- the same value where it cannot be held in memory")
    program, box = show_value(session, args, "one_gb_no_room", database,
                              address_space=NO_ROOM_LIMIT, timeout=3 * WAIT)
    check_error_box(program, box, "Out of memory.")
    press_and_close_box(program, "Return")
    check_equal(program.close(), 0, "exit status after the memory error")


def scenario_copy_boxes(session, args):
    """Ctrl+C in the error box and in the value box puts the caption, an empty
    line and the whole text on the clipboard, where another program reads it:
    the error with its period, the value whole although the box shows its
    first 32 KiB only."""
    if shutil.which("xclip") is None:
        raise Skip("xclip is not installed (Debian: xclip)")
    piece = b"a word to copy\n"
    value = piece * (3 * SHOWN_BYTES // len(piece))
    database = session.path("copied.db")
    make_value_database(database, "TEXT", len(value), piece)
    deploy = session.copy_deployment(args.deploy, name="copy_boxes")
    with open(os.path.join(deploy, "dbxconnections.ini"), "w") as f:
        f.write(CONNECTIONS.replace("demo.db", database))
    program = Program(session, deploy)
    program.show()

    def copied(box, text):
        program.x.key("ctrl+c")
        expected = f"{box.caption}\n\n{text}"
        got = wait_until(lambda: (lambda c: c if c == expected else None)(program.x.clipboard()),
                         "the box's caption and whole text on the clipboard")
        print(f"clipboard: {len(got)} characters from the box {box.caption!r}")

    # The stored profile's driver is not on this machine: an error box.
    press(program, "Button2")
    box = program.wait_box()
    check_error_box(program, box, "Unable to Load oradrv.dll.")
    copied(box, "Unable to Load oradrv.dll.")
    close_box(program, "Return")

    press(program, "Button1")
    press(program, "Button2")
    box = program.wait_box()
    shown = value[:SHOWN_BYTES].decode()
    check_value_box(program, box, shown + "\n" + not_shown_note(SHOWN_BYTES, len(value)))
    copied(box, value.decode())
    close_box(program, "Escape")
    check_equal(program.close(), 0, "exit status")


SCENARIOS = {
    "start": scenario_start,
    "missing_connection_file": scenario_missing_connection_file,
    "happy_path": scenario_happy_path,
    "stored_profile": scenario_stored_profile,
    "command_line": scenario_command_line,
    "installed": scenario_installed,
    "installed_examples.sqlite": installed_examples_row("sqlite", "libdbxsqlite.so", DEMO_VALUE),
    "installed_examples.odbc": installed_examples_row("odbc", "libdbxodbc.so", DEMO_VALUE),
    "installed_examples.postgresql": installed_examples_row(
        "postgresql", "libdbxpg.so", "first row from PostgreSQL", pg_example_login),
    "installed_examples.mysql": installed_examples_row(
        "mysql", "libdbxmysql.so", "first row from MariaDB", mysql_example_login),
    "desktop_identity": scenario_desktop_identity,
    "wayland": scenario_wayland,
    "large_texts.long_error": scenario_long_error,
    "large_texts.ten_mb": scenario_ten_mb,
    "large_texts.one_gb": scenario_one_gb,
    "copy_boxes": scenario_copy_boxes,
    **{f"dpi.{dpi}": dpi_row(dpi) for dpi in (144, 192)},
    **{f"under_box.{row[0]}": under_box_row(row) for row in UNDER_BOX_ROWS},
    **{f"close_near_box.{row[0]}": close_near_box_row(row) for row in CLOSE_NEAR_BOX_ROWS},
    **{f"failure_rows.{row[0]}": failure_row(row, "Button1") for row in FAILURE_ROWS},
    **{f"failure_rows.{row[0]}": failure_row(row, "Button2") for row in STORED_PROFILE_ROWS},
    **{f"odbc.{row[0]}": odbc_value_row(row) for row in ODBC_VALUE_ROWS},
    **{f"odbc.{row[0]}": odbc_failure_row(row) for row in ODBC_FAILURE_ROWS},
}


def shoot(session, args, name):
    shot = session.screenshot(name, args.screenshots)
    print(f"screenshot: {os.path.join(args.screenshots, name + '.png') if args.screenshots else shot}")
    return shot


def main(scenarios, add_arguments):
    """Runs one scenario, named on the command line, in a session of its own;
    --list prints the names of all. A table of cases is one scenario a row,
    so that no scenario's watchdog grows with the length of a table."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true", help="print the scenarios' names")
    parser.add_argument("--deploy", help="the deployment folder")
    parser.add_argument("--screenshots", help="folder that keeps copies of the screenshots")
    parser.add_argument("--timeout", type=int, default=120,
                        help="seconds the scenario may take, before IV_TEST_TIME_FACTOR")
    add_arguments(parser)
    parser.add_argument("scenario", nargs="?", choices=sorted(scenarios))
    args = parser.parse_args()
    if args.list:
        print("\n".join(sorted(scenarios)))
        return 0
    if not args.deploy or not args.scenario:
        parser.error("--deploy and a scenario are needed")

    missing = e2e_session.missing_tools()
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (Debian: xvfb, xdotool)")
        return e2e_session.SKIP
    program = os.path.join(args.deploy, "issueview")
    if not os.access(program, os.X_OK):
        print(f"no program at {program}: build the target issueview first")
        return 1

    # A hang outside any bounded wait still ends the scenario, in time to
    # stop what it started and show its logs before CTest's harder TIMEOUT.
    limit = int(args.timeout * FACTOR)

    def overall_timeout(_sig, _frame):
        raise Timeout(f"the scenario did not finish within {limit} s")

    if args.screenshots and os.path.isdir(args.screenshots):
        # The folder shows the last run of each scenario only.
        for old in os.listdir(args.screenshots):
            if old.startswith(args.scenario + "-") and old.endswith(".png"):
                os.remove(os.path.join(args.screenshots, old))

    signal.signal(signal.SIGALRM, overall_timeout)
    signal.alarm(limit)
    with e2e_session.Session() as session:
        try:
            scenarios[args.scenario](session, args)
            reports = session.sanitizer_reports()
            check(not reports, "sanitizer reports of the program:\n" + "\n".join(reports))
        except Skip as e:
            print(f"skipped: {e}")
            return e2e_session.SKIP
        except (Exception, Timeout) as e:
            signal.alarm(0)
            print(f"FAILED: {e}")
            if not isinstance(e, (Failure, Timeout)):
                traceback.print_exc()
            try:
                shoot(session, args, f"{args.scenario}-failure")
            except Exception as shot_error:
                print(f"(no failure screenshot: {shot_error})")
            print(session.logs())
            return 1
        finally:
            signal.alarm(0)
    print(f"passed: {args.scenario}")
    return 0


def add_arguments(parser):
    parser.add_argument("--value", default=DEMO_VALUE, help="the value Button2 shows (installed)")
    parser.add_argument("--examples", default="/usr/share/doc/issueview/examples",
                        help="the installed example configurations (installed_examples.*)")
    parser.add_argument("--desktop-file", help="the desktop entry (desktop_identity)")
    parser.add_argument("--sqlite-odbc", help="SQLite's ODBC driver library")
    parser.add_argument("--pg-odbc", help="PostgreSQL's ODBC driver library")
    parser.add_argument("--pg-env", help="the PostgreSQL test server's connection facts")
    parser.add_argument("--mariadb-env", help="the MariaDB test server's connection facts")


if __name__ == "__main__":
    sys.exit(main(SCENARIOS, add_arguments))
