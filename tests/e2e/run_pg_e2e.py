#!/usr/bin/env python3
"""End-to-end scenarios of issueview against a real PostgreSQL server: the
real program from a copy of its deployment folder whose configuration files
name the PostgreSQL driver, driven and read as run_e2e.py does.

Usage: run_pg_e2e.py --deploy DIR --pg-dir DIR --pg-server SCRIPT SCENARIO
--pg-dir is the folder of the shared test server (its env file); the restart
scenario starts a server of its own with SCRIPT so as not to stop the shared
one; the mended scenario makes databases and a role of its own on the shared
server, named after its process, and drops them again. Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
"""

import argparse
import contextlib
import os
import signal
import socket
import subprocess
import sys
import threading
import traceback

import session as e2e_session
from expect import WAIT, Failure, Timeout, check, check_equal, wait_until
from run_e2e import Program, check_error_box, check_value_box, press_and_close_box, shoot

FIRST_ROW = "first row from PostgreSQL"
UNKNOWN_HOST = "no-such-host.invalid"  # .invalid never resolves
OPEN_DATA_SET = "SQLDataSet1: Cannot perform this operation on an open dataset."
TABLE = ("CREATE TABLE zorud21 (id integer, ISSUE_DATA text);"
         f"INSERT INTO zorud21 VALUES (1, '{FIRST_ROW}');"
         "GRANT SELECT ON zorud21 TO issueview;")
DRIVERS = ("[PostgreSQL]\nLibraryName=libdbxpg.so\nGetDriverFunc=getSQLDriverPOSTGRESQL\n"
           "VendorLib=libpq.so.5\n")


def read_env(pg_dir):
    values = {}
    with open(os.path.join(pg_dir, "env")) as f:
        for line in f:
            name, _, value = line.strip().partition("=")
            values[name] = value
    return values


def connections(env, database=None, password=None, port=None, host=None, user=None, extra=""):
    return ("[OracleConnection]\nDriverName=PostgreSQL\n"
            f"HostName={host or env['PGHOST']}\n"
            f"Database=port={port or env['PGPORT']} dbname={database or env['PGDATABASE']}{extra}\n"
            f"User_Name={user or env['PGUSER']}\nPassword={password or env['PGPASSWORD']}\n"
            "RowsetSize=20\nBlobSize=-1\nPostgreSQL TransIsolation=ReadCommited\n")


def deployment(session, args, name, connection_file, drivers=DRIVERS):
    deploy = session.copy_deployment(args.deploy, name=name)
    for file, content in (("dbxconnections.ini", connection_file), ("dbxdrivers.ini", drivers)):
        with open(os.path.join(deploy, file), "w") as f:
            f.write(content)
    return deploy


def press(program, button):
    """Presses `button` from the keyboard. The focus starts on Button1 and, once
    a box has closed and the window is active again, comes back to the button
    pressed last; Tab moves it between the two."""
    focused = getattr(program, "pg_focused", "Button1")
    if getattr(program, "pg_box_shown", False):
        program.focus_form()
        program.pg_box_shown = False
    program.wait_focus(focused)
    if focused != button:
        program.x.key("Tab" if button == "Button2" else "shift+Tab")
        program.wait_focus(button)
    program.x.key("Return")
    program.pg_focused = button


def close_box(program, key):
    """Closes the box that is up; the next press gives the window the focus."""
    press_and_close_box(program, key)
    program.pg_box_shown = True


def admin_command(env, sql, database="postgres"):
    """psql running `sql` as the cluster's superuser over the socket."""
    as_server = ["runuser", "-u", "postgres", "--"] if os.getuid() == 0 else []
    return as_server + ["psql", "-X", "-A", "-t", "-v", "ON_ERROR_STOP=1",
                        "-h", env["PG_SOCKET_DIR"], "-p", env["PGPORT"], "-U", "pgadmin",
                        "-d", database, "-c", sql]


def admin_sql(env, sql, database="postgres"):
    """Runs `sql` as the cluster's superuser; returns what it printed."""
    result = subprocess.run(admin_command(env, sql, database), check=True, capture_output=True,
                            text=True, timeout=WAIT)
    return result.stdout.strip()


def server_sessions(env, application):
    """The states of the server sessions of `application`, as the cluster's
    superuser sees them."""
    return admin_sql(env, "SELECT coalesce(string_agg(state, ','), 'none') FROM pg_stat_activity "
                     f"WHERE application_name = '{application}'")


def client_library():
    """The real file of the libpq.so.5 that the system's loader finds."""
    listing = subprocess.run(["ldconfig", "-p"], check=True, capture_output=True,
                             text=True).stdout
    for line in listing.splitlines():
        name, _, path = line.strip().partition(" => ")
        if name.split(" ")[0] == "libpq.so.5":
            return os.path.realpath(path)
    raise Failure("libpq.so.5 is not in the loader's cache (Debian: libpq5)")


class HiddenClientLibrary:
    """libpq.so.5 hidden from one program: the program runs in a mount
    namespace of its own (root only) where an empty file lies over the
    system's libpq, so that loading it fails; the machine sees nothing of it.
    The cover can be lifted while the program runs."""

    def __init__(self, session):
        self.library = client_library()
        empty = session.path("empty-library")
        open(empty, "w").close()
        self.wrapper = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                        'mount --bind "$0" "$1" && shift && exec "$@"', empty, self.library]

    @staticmethod
    def possible():
        """Whether this process may make a mount namespace (root, and a
        container that allows it)."""
        return os.getuid() == 0 and subprocess.run(
            ["unshare", "--mount", "true"], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, timeout=WAIT).returncode == 0

    def lift(self, program):
        """Takes the cover away in `program`'s namespace: libpq is there again."""
        subprocess.run(["nsenter", "-t", str(program.process.pid), "-m", "umount",
                        self.library], check=True, timeout=WAIT)


class Relay:
    """A port of 127.0.0.1 standing for the server's, in one of three states:
    refusing connections (bound, not listening), taking them and never
    answering, or passing each on to the server."""

    def __init__(self, server_port):
        self.server_port = server_port
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.listening = False

    def hang(self):
        """Takes connections into the backlog and never answers them."""
        self.listener.listen(16)
        self.listening = True

    def pass_on(self):
        """Passes every connection, the waiting ones included, to the server."""
        if not self.listening:
            self.hang()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return  # closed
            try:
                server = socket.create_connection(("127.0.0.1", self.server_port), timeout=WAIT)
                server.settimeout(None)
            except OSError:
                client.close()
                continue
            for source, sink in ((client, server), (server, client)):
                threading.Thread(target=_pump, args=(source, sink), daemon=True).start()

    def close(self):
        with contextlib.suppress(OSError):
            self.listener.shutdown(socket.SHUT_RDWR)
        self.listener.close()


def _pump(source, sink):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            sink.sendall(data)
    except OSError:
        pass
    for end in (source, sink):
        with contextlib.suppress(OSError):
            end.shutdown(socket.SHUT_RDWR)


def scenario_pg_happy_path(session, args):
    """Button1 connects to the server, Button2 shows the first row's ISSUE_DATA;
    the open data set holds a transaction on the server until the program ends."""
    env = read_env(args.pg_dir)
    application = "issueview_e2e_happy_path"
    program = Program(session, deployment(session, args, "pg-happy", connections(
        env, extra=f" application_name={application}")))
    program.show()
    press(program, "Button1")
    wait_until(lambda: server_sessions(env, application) == "idle",
               "an idle server session after Button1")
    press(program, "Button2")
    box = program.wait_box()
    shoot(session, args, "pg_happy_path-value-box")
    check_value_box(program, box, FIRST_ROW)
    check_equal(server_sessions(env, application), "idle in transaction",
                "the session while the data set is open")
    close_box(program, "Escape")
    check_equal(program.close(), 0, "exit status")
    wait_until(lambda: server_sessions(env, application) == "none",
               "the server session to end with the program")


def scenario_pg_failures(session, args):
    """Each fault gives its box with the server's or libpq's text, twice; the
    password is never shown."""
    env = read_env(args.pg_dir)
    wrong = "WRONG" + env["PGPASSWORD"]
    # A port that takes connections and never answers: the box comes after
    # the driver's connect timeout.
    silent = socket.socket()
    silent.bind(("127.0.0.1", 0))
    silent.listen(8)
    rows = [
        ("refused login", connections(env, password=wrong), DRIVERS, "Button1",
         'password authentication failed for user "issueview"'),
        ("wrong database", connections(env, database="no_such_db"), DRIVERS, "Button1",
         'database "no_such_db" does not exist'),
        ("client library not found", connections(env),
         DRIVERS.replace("libpq.so.5", "libpq-none.so.5"), "Button1",
         "Unable to Load libpq-none.so.5."),
        ("wrong host", connections(env, host=UNKNOWN_HOST), DRIVERS, "Button1",
         f'could not translate host name "{UNKNOWN_HOST}" to address'),
        ("missing table", connections(env, database="postgres"), DRIVERS, "Button2",
         'relation "zorud21" does not exist.'),
        ("wrong port", connections(env, port=1), DRIVERS, "Button1", "Connection refused"),
        ("server not answering", connections(env, port=silent.getsockname()[1]), DRIVERS,
         "Button1", "timeout expired"),
    ]
    for label, connection_file, drivers, button, expected in rows:
        print(f"--- {label}")
        program = Program(session, deployment(session, args, label.replace(" ", "-"),
                                              connection_file, drivers))
        program.show()
        if button == "Button2":
            press(program, "Button1")  # connects: no box
        for _ in range(2):
            press(program, button)
            box = program.wait_box()
            check(expected in box.text, f"{label}: box text {box.text!r} lacks {expected!r}")
            check(env["PGPASSWORD"] not in box.text and wrong not in box.text,
                  f"{label}: the box shows the password")
            check_error_box(program, box, box.text)
            close_box(program, "Return")
        check_equal(program.close(), 0, f"exit status after {label}")


class Whole(str):
    """A box text expected as it stands, not only as a part of the box's text."""


def check_fault_box(program, box, expected, secrets):
    if isinstance(expected, Whole):
        check_equal(box.text, expected, "the box's text")
    else:
        check(expected in box.text, f"box text {box.text!r} lacks {expected!r}")
    check(not any(secret in box.text for secret in secrets), "the box shows a password")
    check_error_box(program, box, box.text)


def connect_and_show(program, env, application):
    """Button1 connects (no box: the server has the session), Button2 shows the value."""
    press(program, "Button1")
    wait_until(lambda: server_sessions(env, application) == "idle",
               "an idle server session after Button1")
    press(program, "Button2")
    check_value_box(program, program.wait_box(), FIRST_ROW)
    close_box(program, "Escape")


def wait_for_mend(env, pending, database):
    """The exit status of a mend that waited for the tool's lock, once the tool
    has ended. A loaded machine may take a while to end the tool's server
    session; should the mend still wait after that, the sessions and locks of
    its database say why."""
    try:
        return pending.wait(4 * WAIT)
    except subprocess.TimeoutExpired:
        pending.kill()
        raise Failure("the mend still waits after the tool ended; the server has: " + admin_sql(
            env, "SELECT string_agg(format('%s %s %s %s', a.pid, a.application_name, a.state, "
            "l.mode || CASE WHEN l.granted THEN ' granted' ELSE ' waiting' END), '; ') "
            f"FROM pg_locks l JOIN pg_stat_activity a USING (pid) WHERE a.datname = '{database}'"))


def scenario_pg_mended(session, args):
    """Each fault gives its box with the server's or libpq's text; once the
    cause is mended the next press shows the value. Where the tool keeps what
    it read (the parameters loaded at the first press, until the connection
    has been open and closed; the data set left open by a missing column) that
    press gives its box as before, and the tool started again shows the value."""
    env = read_env(args.pg_dir)
    tag = f"issueview_e2e_{os.getpid()}"
    role, role_password = f"{tag}_late", "late" + env["PGPASSWORD"]
    databases = {name: f"{tag}_{name}" for name in ("late", "no_table", "no_column")}
    refusing, hanging = Relay(int(env["PGPORT"])), Relay(int(env["PGPORT"]))
    hanging.hang()
    hidden = HiddenClientLibrary(session) if HiddenClientLibrary.possible() else None
    add_column = admin_command(env, "ALTER TABLE zorud21 ADD COLUMN ISSUE_DATA text;"
                               f"UPDATE zorud21 SET ISSUE_DATA = '{FIRST_ROW}'",
                               databases["no_column"])

    def make_database(name, tables=""):
        admin_sql(env, f"CREATE DATABASE {databases[name]} OWNER issueview")
        if tables:
            admin_sql(env, tables, databases[name])

    def correct_file(deploy):
        with open(os.path.join(deploy, "dbxconnections.ini"), "w") as f:
            f.write(connections(env, extra=f" application_name={tag}"))

    # What the press after the mend shows: None for the value; a text when
    # the tool, as designed, still gives a box and is started again.
    rows = [
        ("refused login", "Button1", dict(user=role, password=role_password),
         f'password authentication failed for user "{role}"',
         lambda *_: admin_sql(env, f"CREATE ROLE {role} LOGIN PASSWORD '{role_password}' "
                              "IN ROLE issueview"), None),
        ("wrong database", "Button1", dict(database=databases["late"]),
         f'database "{databases["late"]}" does not exist',
         lambda *_: make_database("late", TABLE), None),
        ("wrong port", "Button1", dict(port=refusing.port), "Connection refused",
         lambda *_: refusing.pass_on(), None),
        ("server not answering", "Button1", dict(port=hanging.port), "timeout expired",
         lambda *_: hanging.pass_on(), None),
        ("missing table", "Button2", dict(database=databases["no_table"]),
         'relation "zorud21" does not exist', lambda *_: admin_sql(
             env, TABLE, databases["no_table"]), None),
        ("libpq.so.5 missing", "Button1", {}, Whole("Unable to Load libpq.so.5."),
         lambda program, _: hidden.lift(program), None),
        # The connection's parameters were loaded at the first press and stay.
        ("wrong host", "Button1", dict(host=UNKNOWN_HOST),
         f'could not translate host name "{UNKNOWN_HOST}" to address',
         lambda _, deploy: correct_file(deploy),
         f'could not translate host name "{UNKNOWN_HOST}" to address'),
        # The data set stays open and holds the table: the column is added
        # once the tool has ended.
        ("missing column", "Button2", dict(database=databases["no_column"]),
         Whole("SQLDataSet1: Field 'ISSUE_DATA' not found."),
         lambda *_: subprocess.Popen(add_column, stdout=subprocess.DEVNULL),
         Whole(OPEN_DATA_SET)),
    ]
    try:
        make_database("no_table")
        make_database("no_column", "CREATE TABLE zorud21 (id integer);"
                      "INSERT INTO zorud21 VALUES (1); GRANT SELECT ON zorud21 TO issueview;")
        for label, button, settings, fault, mend, after in rows:
            print(f"--- {label}")
            wrapper = ()
            if label == "libpq.so.5 missing":
                if hidden is None:
                    print("skipped: hiding libpq.so.5 takes a mount namespace of its own"
                          " (root, where the container allows it)")
                    continue
                wrapper = hidden.wrapper
            deploy = deployment(session, args, "mended-" + label.replace(" ", "-"),
                                connections(env, **settings, extra=f" application_name={tag}"))
            program = Program(session, deploy, wrapper=wrapper)
            program.show()
            if button == "Button2":
                press(program, "Button1")
                wait_until(lambda: server_sessions(env, tag) == "idle",
                           "an idle server session after Button1")
            press(program, button)
            check_fault_box(program, program.wait_box(), fault,
                            (env["PGPASSWORD"], role_password))
            close_box(program, "Return")
            pending = mend(program, deploy)
            if after is None:
                if button == "Button1":
                    connect_and_show(program, env, tag)
                else:
                    press(program, button)
                    check_value_box(program, program.wait_box(), FIRST_ROW)
                    close_box(program, "Escape")
            else:
                press(program, button)
                check_fault_box(program, program.wait_box(), after, ())
                close_box(program, "Return")
                if isinstance(pending, subprocess.Popen):
                    check(pending.poll() is None,
                          "the column was added while the data set held the table open")
                check_equal(program.close(), 0, f"exit status after {label}")
                if isinstance(pending, subprocess.Popen):
                    check_equal(wait_for_mend(env, pending, databases["no_column"]), 0,
                                "the mend's exit status")
                program = Program(session, deploy)
                program.show()
                connect_and_show(program, env, tag)
            check_equal(program.close(), 0, f"exit status after {label}")
            wait_until(lambda: server_sessions(env, tag) == "none",
                       "the server session to end with the program")
    finally:
        refusing.close()
        hanging.close()
        for name in databases.values():
            admin_sql(env, f"DROP DATABASE IF EXISTS {name} WITH (FORCE)")
        admin_sql(env, f"DROP ROLE IF EXISTS {role}")


def scenario_pg_server_restart(session, args):
    """The server stops between Button1 and Button2: an error box; started
    again, the next Button2 shows the value."""
    # Beside the shared server: a folder the server user can reach.
    own = os.path.join(os.path.dirname(os.path.abspath(args.pg_dir)), "pg-e2e-restart")
    subprocess.run([args.pg_server, "start", own], check=True)
    try:
        env = read_env(own)
        application = "issueview_e2e_restart"
        program = Program(session, deployment(session, args, "pg-restart-deploy", connections(
            env, extra=f" application_name={application}")))
        program.show()
        press(program, "Button1")
        # Stopped only once Button1 has connected: a slower program (a
        # sanitizer build) would otherwise meet the stopped server already.
        wait_until(lambda: server_sessions(env, application) == "idle",
                   "an idle server session after Button1")
        subprocess.run([args.pg_server, "pause", own], check=True)
        press(program, "Button2")
        box = program.wait_box()
        check(box.text != "", "the box for the stopped server has a text")
        check_error_box(program, box, box.text)
        print(f"stopped server: {box.text!r}")
        close_box(program, "Return")
        subprocess.run([args.pg_server, "resume", own], check=True)
        press(program, "Button2")
        check_value_box(program, program.wait_box(), FIRST_ROW)
        close_box(program, "Escape")
        check_equal(program.close(), 0, "exit status")
    finally:
        subprocess.run([args.pg_server, "stop", own], check=False)


SCENARIOS = {
    "pg_happy_path": scenario_pg_happy_path,
    "pg_failures": scenario_pg_failures,
    "pg_mended": scenario_pg_mended,
    "pg_server_restart": scenario_pg_server_restart,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deploy", required=True, help="the deployment folder")
    parser.add_argument("--pg-dir", required=True, help="the shared test server's folder")
    parser.add_argument("--pg-server", required=True, help="the test server script")
    parser.add_argument("--screenshots", help="folder that keeps copies of the screenshots")
    parser.add_argument("--timeout", type=int, default=100, help="seconds for the whole scenario")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    args = parser.parse_args()

    missing = e2e_session.missing_tools()
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (Debian: xvfb, xdotool)")
        return e2e_session.SKIP

    def overall_timeout(_sig, _frame):
        raise Timeout(f"the scenario did not finish within {args.timeout} s")

    signal.signal(signal.SIGALRM, overall_timeout)
    signal.alarm(args.timeout)
    with e2e_session.Session() as session:
        try:
            SCENARIOS[args.scenario](session, args)
        except (Exception, Timeout) as e:
            signal.alarm(0)
            print(f"FAILED: {e}")
            if not isinstance(e, (Failure, Timeout)):
                traceback.print_exc()
            print(session.logs())
            return 1
        finally:
            signal.alarm(0)
    print(f"passed: {args.scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
