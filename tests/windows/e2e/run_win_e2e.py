#!/usr/bin/env python3
"""End-to-end scenarios of the Windows build under wine: the real program
from a copy of the deployment folder in an Xvfb of the scenario's own, in the
tests' own wine prefix, driven and read by the Win32 test driver
(WindowDriver.exe) through the messages of the platform's own controls.

    run_win_e2e.py --list
    run_win_e2e.py --deploy DIR --driver EXE --wine64 WINE64 --prefix DIR
                   [--sqlite-odbc SO] [--registry-example REG] [--timeout S] SCENARIO
"""

import argparse
import os
import select
import signal
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
import session as e2e_session  # noqa: E402
from expect import SETTLE, WAIT, Failure, Timeout, check, check_equal  # noqa: E402

DEMO_VALUE = "Issue 1: demo database connected, first row read"
TITLE = "issueview"
SETTINGS_KEY = "HKCU\\Software\\DataAccess\\Settings"


def windows_path(path):
    """A path of this machine as wine's programs name it (drive Z: is /)."""
    return "Z:" + os.path.realpath(path).replace("/", "\\")


def unescaped(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


class WineSession(e2e_session.Session):
    """The scenario's Xvfb and temp dir; wine in the tests' prefix, whose
    processes are ended when the scenario ends."""

    def __init__(self, args):
        super().__init__()
        self.args = args

    def _start(self):
        for sub in ("logs", "home"):
            os.makedirs(self.path(sub), mode=0o700)
        display = self._start_xvfb(self.path("logs"))
        e2e_session._wait_until_display_opens(display)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.path("home"),
            "LANG": "C.UTF-8",
            "DISPLAY": display,
            "WINEPREFIX": self.args.prefix,
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "winedbg.exe=d;mscoree=d;mshtml=d",
        }

    def __exit__(self, *exc):
        # Every wine process of the prefix is the scenario's (the scenarios
        # take turns on it): the program, the driver, wine's own services.
        subprocess.run([self.wineserver(), "-k"], env=self.env, timeout=WAIT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([self.wineserver(), "-w"], env=self.env, timeout=WAIT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return super().__exit__(*exc)

    def wineserver(self):
        return os.path.join(os.path.dirname(self.args.wine64), "wineserver")

    def wine(self, *argv, env_changes=None):
        """Runs a wine command (reg, ...) to its end; fails on a non-zero status."""
        env = dict(self.env, **(env_changes or {}))
        done = subprocess.run([self.args.wine64, *argv], env=env, timeout=WAIT,
                              capture_output=True, text=True)
        check(done.returncode == 0, f"wine {' '.join(argv)}: {done.stdout}{done.stderr}")

    def registry(self, values):
        """The settings key holding just `values` ([(name, type, data)]);
        None: no key at all."""
        subprocess.run([self.args.wine64, "reg", "delete", SETTINGS_KEY, "/f"], env=self.env,
                       timeout=WAIT, capture_output=True)
        for name, kind, data in values or ():
            self.wine("reg", "add", SETTINGS_KEY, "/v", name, "/t", kind, "/d", data, "/f")


class Driver:
    """WindowDriver.exe under wine, with the program it starts."""

    def __init__(self, session, program, env_changes=None):
        self.log = open(session.path("logs", "driver.log"), "wb")
        env = dict(session.env, **(env_changes or {}))
        self.popen = subprocess.Popen(
            [session.args.wine64, session.args.driver, str(WAIT)], env=env,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log,
            start_new_session=True, preexec_fn=e2e_session._die_with_parent)
        self.buffer = b""
        # A path of this machine, or one of the prefix's own drives ("C:\\...").
        is_windows_path = len(program) > 2 and program[1] == ":" and program[2] == "\\"
        self.ask("start " + (program if is_windows_path else windows_path(program)))

    def ask(self, command):
        """Sends a command; returns the answer after "ok "."""
        self.popen.stdin.write((command + "\n").encode())
        self.popen.stdin.flush()
        deadline = time.monotonic() + 2 * WAIT
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            ready = left > 0 and select.select([self.popen.stdout], [], [], left)[0]
            chunk = os.read(self.popen.stdout.fileno(), 4096) if ready else b""
            check(chunk, f"the driver gave no answer to {command!r}")
            self.buffer += chunk
        line, _, self.buffer = self.buffer.partition(b"\n")
        status, _, answer = line.decode().rstrip("\r").partition(" ")
        check(status == "ok", f"{command}: {unescaped(answer)}")
        return unescaped(answer)

    def box(self):
        caption, _, text = self.ask("box").partition("\t")
        return caption, text

    def stop(self):
        with_exit = self.popen.poll() is None
        if with_exit:
            self.popen.stdin.close()
            try:
                self.popen.wait(WAIT)
            except subprocess.TimeoutExpired:
                os.killpg(self.popen.pid, signal.SIGKILL)
                self.popen.wait(WAIT)
        self.log.close()


def check_box(driver, text):
    caption, shown = driver.box()
    check_equal(caption, TITLE, "the box's caption")
    check_equal(shown, text, "the box's text")
    driver.ask("close_box")


def connect_and_show(driver):
    """Button1, no box; Button2: the box that comes, closed."""
    driver.ask("form Button1")
    driver.ask("press Button1")
    driver.ask(f"no_box {int(SETTLE * 1000)}")
    driver.ask("press Button2")
    caption, text = driver.box()
    check_equal(caption, TITLE, "the box's caption")
    driver.ask("close_box")
    return text


def close_with_status_0(driver):
    driver.ask("close")
    check_equal(driver.ask("exit"), "0", "exit status")


def run_program(session, deploy, steps, env_changes=None):
    driver = Driver(session, os.path.join(deploy, "issueview.exe"), env_changes)
    try:
        steps(driver)
    finally:
        driver.stop()


CONNECTIONS = "[OracleConnection]\nDriverName=SQLite\nDatabase={database}\nBlobSize=-1\n"


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(text)


def make_database(path, declared_type, value):
    """zorud21 with one ISSUE_DATA of `declared_type` holding `value` (SQL)."""
    with sqlite3.connect(path) as db:
        db.execute(f"create table zorud21(ISSUE_DATA {declared_type})")
        db.execute(f"insert into zorud21 values ({value})")
    db.close()


# --- Scenarios ---------------------------------------------------------------


def demo_value(folder="deploy", then=None):
    """Button1 connects, Button2 shows the demo value in the value box, from a
    deployment copy named `folder`; then the steps `then`, and the close."""

    def scenario(session, args):
        deploy = session.copy_deployment(args.deploy, name=folder)
        session.registry(None)

        def steps(driver):
            check_equal(connect_and_show(driver), DEMO_VALUE, "the value")
            if then:
                then(driver)
            close_with_status_0(driver)

        run_program(session, deploy, steps)

    return scenario


def second_press(driver):
    """A second Button2 on the open data set is refused with its error box."""
    driver.ask("press Button2")
    check_box(driver, "SQLDataSet1: Cannot perform this operation on an open dataset.")


def scenario_button2_first(session, args):
    """Button2 before Button1 uses the stored profile, whose driver library
    this deployment does not have."""
    deploy = session.copy_deployment(args.deploy)
    session.registry(None)

    def steps(driver):
        driver.ask("form Button2")
        driver.ask("press Button2")
        check_box(driver, "Unable to Load oradrv.dll.")
        close_with_status_0(driver)

    run_program(session, deploy, steps)


def scenario_exit_status(session, args):
    """Closed at once, the program ends with status 0."""
    deploy = session.copy_deployment(args.deploy)

    def steps(driver):
        driver.ask("form Button1")
        close_with_status_0(driver)

    run_program(session, deploy, steps)


def scenario_missing_database(session, args):
    deploy = session.copy_deployment(args.deploy)
    write(os.path.join(deploy, "dbxconnections.ini"), CONNECTIONS.format(database="none.db"))
    session.registry(None)

    def steps(driver):
        driver.ask("form Button1")
        driver.ask("press Button1")
        path = windows_path(deploy) + "\\none.db"
        check_box(driver, f'unable to open database "{path}": unable to open database file.')
        close_with_status_0(driver)

    run_program(session, deploy, steps)


# Registry values set with `wine reg add`: (name, the values made of the
# scenario's folder and deployment, what Button1 then Button2 show). A
# connection file elsewhere names a database of its own value.
OTHER_VALUE = "read through the registry value"
REGISTRY_ROWS = [
    ("text", lambda d, deploy: [("Connection Registry File", "REG_SZ",
                                 windows_path(os.path.join(d, "elsewhere.ini")))],
     ("value", OTHER_VALUE)),
    # Left unexpanded: %IV_E2E_FOLDER% is no folder, so the file is not found.
    ("expandable_text", lambda d, deploy: [("Connection Registry File", "REG_EXPAND_SZ",
                                            "%IV_E2E_FOLDER%\\elsewhere.ini")],
     ("error", "Driver/Connection Registry File '%IV_E2E_FOLDER%\\elsewhere.ini' not found.")),
    ("dword", lambda d, deploy: [("Driver Registry File", "REG_DWORD", "1")],
     ("error", "Invalid data type for 'Driver Registry File'")),
    ("no_key", lambda d, deploy: None, ("value", DEMO_VALUE)),
]


def registry_row(row):
    _name, values, (kind, expected) = row

    def scenario(session, args):
        deploy = session.copy_deployment(args.deploy)
        make_database(session.path("other.db"), "VARCHAR(80)", f"'{OTHER_VALUE}'")
        write(session.path("elsewhere.ini"),
              CONNECTIONS.format(database=windows_path(session.path("other.db"))))
        session.registry(values(session.dir, deploy))
        # The variable exists, so that expanding it would find the file.
        env = {"IV_E2E_FOLDER": windows_path(session.dir)}

        def steps(driver):
            if kind == "value":
                check_equal(connect_and_show(driver), expected, "the value")
            else:
                driver.ask("form Button1")
                driver.ask("press Button1")
                check_box(driver, expected)
            close_with_status_0(driver)

        try:
            run_program(session, deploy, steps, env)
        finally:
            session.registry(None)

    return scenario


def scenario_regedit_example(session, args):
    """The README's Windows example file imported with regedit /S: its
    connection file (in a folder of the example's) is the one looked for."""
    deploy = session.copy_deployment(args.deploy)
    session.registry(None)
    session.wine("regedit", "/S", windows_path(args.registry_example))

    def steps(driver):
        driver.ask("form Button1")
        driver.ask("press Button1")
        check_box(driver, "Driver/Connection Registry File "
                          "'C:\\Users\\you\\issueview\\dbxconnections.ini' not found.")
        close_with_status_0(driver)

    try:
        run_program(session, deploy, steps)
    finally:
        session.registry(None)


# Field kinds by the user's locale as wine's locale data gives it: (declared
# type, stored value, en-US text, de-DE text).
KIND_ROWS = [
    ("exact_number", "NUMERIC(10,2)", "1234.5", "1234.5", "1234,5"),
    ("float", "DOUBLE", "-0.25", "-0.25", "-0,25"),
    ("integer", "INTEGER", "42", "42", "42"),
    ("date", "DATE", "'2024-03-07'", "3/7/2024", "7.3.2024"),
    ("time", "TIME", "'13:05:03'", "1:05:03 PM", "13:05:03"),
    ("time_stamp", "TIMESTAMP", "'2024-03-07 13:05:03'", "3/7/2024 1:05:03 PM", "7.3.2024 13:05:03"),
    ("boolean", "BOOLEAN", "1", "True", "True"),
]
LOCALES = {"en_US": 3, "de_DE": 4}


def kind_row(row, locale):
    name, declared, stored = row[:3]
    expected = row[LOCALES[locale]]

    def scenario(session, args):
        deploy = session.copy_deployment(args.deploy)
        make_database(os.path.join(deploy, "kinds.db"), declared, stored)
        write(os.path.join(deploy, "dbxconnections.ini"), CONNECTIONS.format(database="kinds.db"))
        session.registry(None)

        def steps(driver):
            check_equal(connect_and_show(driver), expected, f"{name} in {locale}")
            close_with_status_0(driver)

        run_program(session, deploy, steps, {"LC_ALL": f"{locale}.UTF-8"})

    return scenario


def scenario_odbc_sqlite(session, args):
    """The ODBC driver through wine's odbc32.dll, which hands the calls to
    the machine's unixODBC, to SQLite's ODBC driver on the demo database."""
    deploy = session.copy_deployment(args.deploy)
    folder = session.path("odbc")
    os.makedirs(folder)
    with open(os.path.join(folder, "odbcinst.ini"), "w") as f:
        f.write(f"[SQLite3]\nDriver={args.sqlite_odbc}\n")
    with open(os.path.join(folder, "odbc.ini"), "w") as f:
        f.write("")
    write(os.path.join(deploy, "dbxconnections.ini"),
          "[OracleConnection]\nDriverName=ODBC\n"
          f"Database=DRIVER={{SQLite3}};Database={os.path.join(deploy, 'demo.db')}\n"
          "RowsetSize=20\nBlobSize=-1\n")
    session.registry(None)
    env = {"ODBCSYSINI": folder, "ODBCINI": os.path.join(folder, "odbc.ini")}

    def steps(driver):
        check_equal(connect_and_show(driver), DEMO_VALUE, "the value through ODBC")
        close_with_status_0(driver)

    run_program(session, deploy, steps, env)


def long_statement_deployment(session, args):
    """A deployment whose zorud21 is a view that counts for minutes."""
    deploy = session.copy_deployment(args.deploy)
    with sqlite3.connect(os.path.join(deploy, "long.db")) as db:
        db.execute("create view zorud21 as with recursive c(x) as (select 1 union all "
                   "select x + 1 from c where x < 4000000000) select max(x) as ISSUE_DATA from c")
    db.close()
    write(os.path.join(deploy, "dbxconnections.ini"), CONNECTIONS.format(database="long.db"))
    session.registry(None)
    return deploy


def start_long_statement(driver):
    """Button1, then Button2 on the long statement, waited on past the
    wait's 0.5 s without a box."""
    driver.ask("form Button1")
    driver.ask("press Button1")
    driver.ask(f"no_box {int(SETTLE * 1000)}")
    driver.ask("press Button2")
    driver.ask(f"no_box {int(2 * SETTLE * 1000)}")


def scenario_escape_long_statement(session, args):
    """Escape during a long statement cancels it: its error box, then the
    program goes on."""
    deploy = long_statement_deployment(session, args)

    def steps(driver):
        start_long_statement(driver)
        driver.ask("escape")
        check_box(driver, "interrupted.")
        close_with_status_0(driver)

    run_program(session, deploy, steps)


def scenario_close_during_wait(session, args):
    """Closing the window during a long statement cancels it and ends the
    program with status 0."""
    deploy = long_statement_deployment(session, args)

    def steps(driver):
        start_long_statement(driver)
        close_with_status_0(driver)

    run_program(session, deploy, steps)


SCENARIOS = {
    "win.demo_value": demo_value(),
    # Every path reaches the system as UTF-16: the program's folder, the
    # configuration files, the driver libraries, the database.
    "win.unicode_folder": demo_value("Übersicht ☃ 数据"),
    "win.second_press": demo_value(then=second_press),
    "win.button2_first": scenario_button2_first,
    "win.exit_status": scenario_exit_status,
    "win.missing_database": scenario_missing_database,
    **{f"win.registry.{row[0]}": registry_row(row) for row in REGISTRY_ROWS},
    "win.registry.regedit_example": scenario_regedit_example,
    **{f"win.kinds.{locale}.{row[0]}": kind_row(row, locale) for locale in LOCALES
       for row in KIND_ROWS},
    "win.odbc_sqlite": scenario_odbc_sqlite,
    "win.escape_long_statement": scenario_escape_long_statement,
    "win.close_during_wait": scenario_close_during_wait,
}


def main(scenarios=None, options=()):
    """Runs the scenario named on the command line (of `scenarios`, these by
    default), or lists them; `options` are further ones the scenarios read."""
    scenarios = SCENARIOS if scenarios is None else scenarios
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--deploy")
    parser.add_argument("--driver")
    parser.add_argument("--wine64")
    parser.add_argument("--prefix")
    parser.add_argument("--sqlite-odbc", default="/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so")
    parser.add_argument("--registry-example")
    for option in options:
        parser.add_argument(option)
    parser.add_argument("--timeout", type=float, default=240)
    parser.add_argument("scenario", nargs="?")
    args = parser.parse_args()
    if args.list:
        print("\n".join(scenarios))
        return 0
    if e2e_session.missing_tools():
        print("skipped: " + ", ".join(e2e_session.missing_tools()) + " not installed")
        return e2e_session.SKIP

    def watchdog(_signum, _frame):
        raise Timeout(f"the scenario did not end within {args.timeout:.0f} s")

    signal.signal(signal.SIGALRM, watchdog)
    signal.alarm(int(args.timeout * float(os.environ.get("IV_TEST_TIME_FACTOR") or 1)))
    with WineSession(args) as session:
        try:
            scenarios[args.scenario](session, args)
        except (Failure, Timeout) as failure:
            logs = session.path("logs")
            print(f"FAILED: {failure}")
            for name in sorted(os.listdir(logs)):
                with open(os.path.join(logs, name), errors="replace") as f:
                    print(f"--- {name} ---\n{f.read()}")
            return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
