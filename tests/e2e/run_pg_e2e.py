#!/usr/bin/env python3
"""End-to-end scenarios of issueview against a real PostgreSQL server: the
real program from a copy of its deployment folder whose configuration files
name the PostgreSQL driver, driven and read as run_e2e.py does.

Usage: run_pg_e2e.py --deploy DIR --pg-dir DIR --pg-server SCRIPT SCENARIO; run_pg_e2e.py --list
--pg-dir is the folder of the shared test server (its env file); the restart
scenario starts a server of its own with SCRIPT so as not to stop the shared
one; each mended scenario makes databases and a role of its own on the
shared server, named after its process, and drops them again. Exit status:
0 passed, 1 failed, 77 skipped (a tool the scenario needs is missing).
"""

import contextlib
import os
import signal
import socket
import sqlite3
import subprocess
import sys
import threading
import time

import run_e2e
from expect import FACTOR, SETTLE, WAIT, Failure, check, check_equal, wait_until
from run_e2e import (Program, Skip, check_error_box, check_value_box, close_box, odbc_connections,
                     press, shoot, write_odbc_config)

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


# Faults that give their box with the server's or libpq's text, twice: label,
# the connection file made of (env, the wrong password, the silent port), the
# driver file, the button, a part of the box's text.
FAILURE_ROWS = [
    ("refused_login", lambda env, wrong, silent: connections(env, password=wrong), DRIVERS,
     "Button1", 'password authentication failed for user "issueview"'),
    ("wrong_database", lambda env, wrong, silent: connections(env, database="no_such_db"), DRIVERS,
     "Button1", 'database "no_such_db" does not exist'),
    ("client_library_not_found", lambda env, wrong, silent: connections(env),
     DRIVERS.replace("libpq.so.5", "libpq-none.so.5"), "Button1", "Unable to Load libpq-none.so.5."),
    ("wrong_host", lambda env, wrong, silent: connections(env, host=UNKNOWN_HOST), DRIVERS,
     "Button1", f'could not translate host name "{UNKNOWN_HOST}" to address'),
    ("missing_table", lambda env, wrong, silent: connections(env, database="postgres"), DRIVERS,
     "Button2", 'relation "zorud21" does not exist.'),
    ("wrong_port", lambda env, wrong, silent: connections(env, port=1), DRIVERS, "Button1",
     "Connection refused"),
    # A port that takes connections and never answers: the box comes after
    # the driver's connect timeout.
    ("server_not_answering", lambda env, wrong, silent: connections(env, port=silent), DRIVERS,
     "Button1", "timeout expired"),
]


def failure_row(row):
    """The row's fault gives its box with the server's or libpq's text, twice;
    the password is never shown."""
    label, connection_file, drivers, button, expected = row

    def scenario(session, args):
        env = read_env(args.pg_dir)
        wrong = "WRONG" + env["PGPASSWORD"]
        with contextlib.closing(socket.socket()) as silent:
            silent.bind(("127.0.0.1", 0))
            silent.listen(8)
            program = Program(session, deployment(session, args, label, connection_file(
                env, wrong, silent.getsockname()[1]), drivers))
            program.show()
            if button == "Button2":
                press(program, "Button1")  # connects: no box
            for _ in range(2):
                press(program, button)
                box = program.wait_box()
                check(expected in box.text, f"box text {box.text!r} lacks {expected!r}")
                check(env["PGPASSWORD"] not in box.text and wrong not in box.text,
                      "the box shows the password")
                check_error_box(program, box, box.text)
                close_box(program, "Return")
            check_equal(program.close(), 0, "exit status")

    return scenario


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


class Mending:
    """What a row of the mended faults works with: a role and databases of
    this process's own on the shared server (dropped again by close), two
    relays standing for the server's port, and libpq hidden where that can
    be done."""

    def __init__(self, session, env):
        self.env = env
        self.tag = f"issueview_e2e_{os.getpid()}"
        self.role, self.role_password = f"{self.tag}_late", "late" + env["PGPASSWORD"]
        self.databases = {name: f"{self.tag}_{name}" for name in ("late", "no_table", "no_column")}
        self.refusing, self.hanging = Relay(int(env["PGPORT"])), Relay(int(env["PGPORT"]))
        self.hanging.hang()
        self.hidden = HiddenClientLibrary(session) if HiddenClientLibrary.possible() else None

    def make_database(self, name, tables=""):
        admin_sql(self.env, f"CREATE DATABASE {self.databases[name]} OWNER issueview")
        if tables:
            admin_sql(self.env, tables, self.databases[name])

    def add_column(self):
        """Adds the missing column; the command waits for the tool's lock."""
        return subprocess.Popen(admin_command(
            self.env, "ALTER TABLE zorud21 ADD COLUMN ISSUE_DATA text;"
            f"UPDATE zorud21 SET ISSUE_DATA = '{FIRST_ROW}'", self.databases["no_column"]),
            stdout=subprocess.DEVNULL)

    def correct_file(self, deploy):
        with open(os.path.join(deploy, "dbxconnections.ini"), "w") as f:
            f.write(connections(self.env, extra=f" application_name={self.tag}"))

    def close(self):
        self.refusing.close()
        self.hanging.close()
        for name in self.databases.values():
            admin_sql(self.env, f"DROP DATABASE IF EXISTS {name} WITH (FORCE)")
        admin_sql(self.env, f"DROP ROLE IF EXISTS {self.role}")


# A fault, its box, its mend while the tool runs, and what the next press
# shows. Each row: label, the button, the connection's settings, the fault's
# box text (a part of it, or Whole), what is made before the tool starts,
# the mend (given the program and its deployment copy), and after: None when
# the next press shows the value; a box text when the tool, as designed,
# still gives its box and shows the value once started again.
MENDED_ROWS = [
    ("refused_login", "Button1", lambda m: dict(user=m.role, password=m.role_password),
     lambda m: f'password authentication failed for user "{m.role}"', None,
     lambda m, *_: admin_sql(m.env, f"CREATE ROLE {m.role} LOGIN PASSWORD '{m.role_password}' "
                             "IN ROLE issueview"), None),
    ("wrong_database", "Button1", lambda m: dict(database=m.databases["late"]),
     lambda m: f'database "{m.databases["late"]}" does not exist', None,
     lambda m, *_: m.make_database("late", TABLE), None),
    ("wrong_port", "Button1", lambda m: dict(port=m.refusing.port), lambda m: "Connection refused",
     None, lambda m, *_: m.refusing.pass_on(), None),
    ("server_not_answering", "Button1", lambda m: dict(port=m.hanging.port),
     lambda m: "timeout expired", None, lambda m, *_: m.hanging.pass_on(), None),
    ("missing_table", "Button2", lambda m: dict(database=m.databases["no_table"]),
     lambda m: 'relation "zorud21" does not exist', lambda m: m.make_database("no_table"),
     lambda m, *_: admin_sql(m.env, TABLE, m.databases["no_table"]), None),
    ("libpq_missing", "Button1", lambda m: {}, lambda m: Whole("Unable to Load libpq.so.5."), None,
     lambda m, program, _: m.hidden.lift(program), None),
    # The connection's parameters were loaded at the first press and stay.
    ("wrong_host", "Button1", lambda m: dict(host=UNKNOWN_HOST),
     lambda m: f'could not translate host name "{UNKNOWN_HOST}" to address', None,
     lambda m, _, deploy: m.correct_file(deploy),
     f'could not translate host name "{UNKNOWN_HOST}" to address'),
    # The data set stays open and holds the table: the column is added
    # once the tool has ended.
    ("missing_column", "Button2", lambda m: dict(database=m.databases["no_column"]),
     lambda m: Whole("SQLDataSet1: Field 'ISSUE_DATA' not found."),
     lambda m: m.make_database("no_column", "CREATE TABLE zorud21 (id integer);"
                               "INSERT INTO zorud21 VALUES (1); GRANT SELECT ON zorud21 TO issueview;"),
     lambda m, *_: m.add_column(), Whole(OPEN_DATA_SET)),
]


def mended_row(row):
    """The row's fault gives its box with the server's or libpq's text; once
    the cause is mended the next press shows the value. Where the tool keeps
    what it read (the parameters loaded at the first press, until the
    connection has been open and closed; the data set left open by a missing
    column) that press gives its box as before, and the tool started again
    shows the value."""
    label, button, settings, fault, arrange, mend, after = row

    def scenario(session, args):
        env = read_env(args.pg_dir)
        m = Mending(session, env)
        try:
            wrapper = ()
            if label == "libpq_missing":
                if m.hidden is None:
                    raise Skip("hiding libpq.so.5 takes a mount namespace of its own"
                               " (root, where the container allows it)")
                wrapper = m.hidden.wrapper
            if arrange:
                arrange(m)
            deploy = deployment(session, args, "mended-" + label,
                                connections(env, **settings(m), extra=f" application_name={m.tag}"))
            program = Program(session, deploy, wrapper=wrapper)
            program.show()
            if button == "Button2":
                press(program, "Button1")
                wait_until(lambda: server_sessions(env, m.tag) == "idle",
                           "an idle server session after Button1")
            press(program, button)
            check_fault_box(program, program.wait_box(), fault(m),
                            (env["PGPASSWORD"], m.role_password))
            close_box(program, "Return")
            pending = mend(m, program, deploy)
            if after is None:
                if button == "Button1":
                    connect_and_show(program, env, m.tag)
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
                check_equal(program.close(), 0, "exit status")
                if isinstance(pending, subprocess.Popen):
                    check_equal(wait_for_mend(env, pending, m.databases["no_column"]), 0,
                                "the mend's exit status")
                program = Program(session, deploy)
                program.show()
                connect_and_show(program, env, m.tag)
            check_equal(program.close(), 0, "exit status")
            wait_until(lambda: server_sessions(env, m.tag) == "none",
                       "the server session to end with the program")
        finally:
            m.close()

    return scenario


def scenario_pg_server_restart(session, args):
    """The server stops between Button1 and Button2: an error box; started
    again, the next Button2 shows the value. Restarted between Button1 and
    Button2 (a fast shutdown ends every session), the first Button2 after it
    shows the value."""
    # Beside the shared server: a folder the server user can reach.
    own = os.path.join(os.path.dirname(os.path.abspath(args.pg_dir)), "pg-e2e-restart")
    subprocess.run([args.pg_server, "start", own], check=True)
    try:
        env = read_env(own)
        application = "issueview_e2e_restart"
        folder = deployment(session, args, "pg-restart-deploy", connections(
            env, extra=f" application_name={application}"))
        program = Program(session, folder)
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
        # The program again (its data set is open now), the server restarted
        # between Button1 and Button2.
        program = Program(session, folder)
        program.show()
        press(program, "Button1")
        wait_until(lambda: server_sessions(env, application) == "idle",
                   "an idle server session after Button1")
        subprocess.run([args.pg_server, "restart", own], check=True)
        press(program, "Button2")
        check_value_box(program, program.wait_box(), FIRST_ROW)
        close_box(program, "Escape")
        check_equal(program.close(), 0, "exit status")
    finally:
        subprocess.run([args.pg_server, "stop", own], check=False)


# The box of a statement cancelled on a frozen server: the driver closed the
# connection, since the server did not answer the cancel request either.
CANCELLED_ON_FROZEN = ("canceling statement due to user request: the server did not answer, "
                       "so the connection was closed.")


@contextlib.contextmanager
def frozen_server_program(session, args, name, odbc=False):
    """A server of its own (freezing the shared one would hold up other
    tests), the program connected to it by Button1, through the PostgreSQL
    driver or, with `odbc`, through the ODBC driver and psqlODBC; yields the
    program, a `freeze(on)` that stops or lets go the server's processes and
    the server's facts. The server goes on and is removed at the end, whatever
    happened."""
    own = os.path.join(os.path.dirname(os.path.abspath(args.pg_dir)), f"pg-e2e-{name}")
    subprocess.run([args.pg_server, "start", own], check=True)
    frozen = [False]

    def freeze(on):
        subprocess.run([args.pg_server, "freeze" if on else "thaw", own], check=True,
                       timeout=WAIT)
        frozen[0] = on

    try:
        env = read_env(own)
        application = f"issueview_e2e_{name}"
        if odbc:
            check(args.pg_odbc, "no --pg-odbc: PostgreSQL's ODBC driver library")
            odbc_env = run_e2e.write_odbc_config(
                session, {"PostgreSQL Unicode": args.pg_odbc},
                {"frozen": {"Driver": "PostgreSQL Unicode", "Servername": env["PGHOST"],
                            "Port": env["PGPORT"], "Database": env["PGDATABASE"]}})
            deploy = session.copy_deployment(args.deploy, name=name)
            with open(os.path.join(deploy, "dbxconnections.ini"), "w") as f:
                f.write(run_e2e.odbc_connections("frozen", env["PGUSER"], env["PGPASSWORD"]))
            program = Program(session, deploy, env_changes=odbc_env)
            sessions = lambda: admin_sql(env, "SELECT count(*) FROM pg_stat_activity "
                                         "WHERE usename = 'issueview' AND state = 'idle'")
            logged_in = "1"
        else:
            program = Program(session, deployment(session, args, name, connections(
                env, extra=f" application_name={application}")))
            sessions = lambda: server_sessions(env, application)
            logged_in = "idle"
        program.show()
        press(program, "Button1")
        wait_until(lambda: sessions() == logged_in, "an idle server session after Button1")
        yield program, freeze, env
    finally:
        if frozen[0]:
            freeze(False)
        subprocess.run([args.pg_server, "stop", own], check=False)


def scenario_pg_frozen_escape(session, args):
    """The server freezes (SIGSTOP) before Button2: the window waits, Escape
    2 s later cancels the statement and its box comes within 5 s; once the
    server goes on, the next Button2 shows the value."""
    with frozen_server_program(session, args, "frozen-escape") as (program, freeze, _env):
        freeze(True)
        press(program, "Button2")
        time.sleep(2)  # what the user waits before pressing Escape
        check_equal(program.other_windows(), [], "the windows shown while the server is frozen")
        program.x.key("Escape")
        box = program.wait_box(timeout=5 * FACTOR)
        shoot(session, args, "pg_frozen_escape-cancel-box")
        check_error_box(program, box, CANCELLED_ON_FROZEN)
        close_box(program, "Return")
        freeze(False)
        press(program, "Button2")
        check_value_box(program, program.wait_box(), FIRST_ROW)
        close_box(program, "Escape")
        check_equal(program.close(), 0, "exit status")


def scenario_pg_frozen_close(session, args):
    """The server freezes before Button2; the window closed 2 s later ends
    the tool with status 0, the server still frozen."""
    with frozen_server_program(session, args, "frozen-close") as (program, freeze, _env):
        freeze(True)
        press(program, "Button2")
        time.sleep(2)  # what the user waits before closing the window
        check_equal(program.close(), 0, "exit status")


def scenario_pg_cancel_waiting_on_a_lock(session, args):
    """Button2's statement waits for a lock that another session holds:
    Escape 2 s later cancels it through the server, whose own text is in the
    box; once the lock is gone the next Button2 shows the value."""
    with frozen_server_program(session, args, "cancel-lock") as (program, _freeze, env):
        holder = hold_table_lock(env)
        try:
            press(program, "Button2")
            time.sleep(2)  # what the user waits before pressing Escape
            check_equal(program.other_windows(), [], "the windows shown while the statement waits")
            program.x.key("Escape")
            box = program.wait_box(timeout=5 * FACTOR)
            check_error_box(program, box, "canceling statement due to user request.")
            close_box(program, "Return")
        finally:
            holder.stdin.close()  # the session ends, and its lock with it
            holder.wait(WAIT)
        press(program, "Button2")
        check_value_box(program, program.wait_box(), FIRST_ROW)
        close_box(program, "Escape")
        check_equal(program.close(), 0, "exit status")


# SIGTERM, SIGINT and SIGHUP are each a close request of the window: the
# orderly close runs (a statement under way cancelled through the server, the
# data set closed, the session ended at the server) and the exit status is 0.
# Rows: (name, signal, when: "call" while Button2's statement waits for a lock
# that another session holds, "box" while the value box is up, "idle" with the
# data set open and no box).
CLOSE_SIGNAL_ROWS = [("term_during_a_call", signal.SIGTERM, "call"),
                     ("int_under_the_value_box", signal.SIGINT, "box"),
                     ("hup_with_the_data_set_open", signal.SIGHUP, "idle")]


def close_signal_row(row):
    name, sig, when = row

    def scenario(session, args):
        with frozen_server_program(session, args, f"signal_{name}") as (program, _freeze, env):
            application = f"issueview_e2e_signal_{name}"
            holder = None
            try:
                if when == "call":
                    holder = hold_table_lock(env)
                    press(program, "Button2")
                    wait_until(lambda: server_sessions(env, application) == "active",
                               "Button2's statement waiting on the server")
                else:
                    press(program, "Button2")
                    check_value_box(program, program.wait_box(), FIRST_ROW)
                    if when == "idle":
                        close_box(program, "Escape")
                check_equal(server_sessions(env, application),
                            "active" if when == "call" else "idle in transaction",
                            "the session before the signal")
                os.kill(program.process.pid, sig)
                check_equal(program.process.wait(WAIT), 0, f"exit status after {sig.name}")
                wait_until(lambda: server_sessions(env, application) == "none",
                           "the server session to end")
            finally:
                if holder:
                    holder.stdin.close()
                    holder.wait(WAIT)

    return scenario


def hold_table_lock(env):
    """Another session that holds an exclusive lock on zorud21 until its
    standard input is closed."""
    holder = subprocess.Popen(admin_command(env, "", env["PGDATABASE"])[:-2],
                              stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    try:
        holder.stdin.write("BEGIN; LOCK TABLE zorud21 IN ACCESS EXCLUSIVE MODE;\n")
        holder.stdin.flush()
        wait_until(lambda: admin_sql(env, "SELECT count(*) FROM pg_locks WHERE granted AND "
                                     "mode = 'AccessExclusiveLock' AND "
                                     "relation = 'zorud21'::regclass", env["PGDATABASE"]) == "1",
                   "the other session's lock on zorud21")
    except BaseException:
        holder.kill()
        holder.wait(WAIT)
        raise
    return holder


def scenario_pg_frozen_odbc_close(session, args):
    """Through ODBC and psqlODBC, a driver that blocks: the server freezes
    before Button2; Escape 2 s later asks psqlODBC to cancel (whose own
    cancel request waits on the frozen server too); the window still answers
    its close, and the tool ends with status 0."""
    with frozen_server_program(session, args, "frozen-odbc", odbc=True) as (program, freeze, _env):
        freeze(True)
        press(program, "Button2")
        time.sleep(2)  # what the user waits before pressing Escape
        program.x.key("Escape")
        time.sleep(SETTLE)
        check_equal(program.close(), 0, "exit status")


def cluster_server(args, name):
    """The folder and the facts of the cluster's "primary" or "standby"."""
    folder = os.path.join(args.pg_cluster, name)
    return folder, read_env(folder)


def cluster_program(session, args, name, hosts, extra=""):
    """The program on a deployment whose HostName and Database list the
    cluster's `hosts` (primary, standby or a port number), in that order;
    returns it with the application name its sessions carry."""
    application = f"issueview_e2e_{os.getpid()}"
    _, primary = cluster_server(args, "primary")
    ports = [cluster_server(args, h)[1]["PGPORT"] if isinstance(h, str) else str(h) for h in hosts]
    program = Program(session, deployment(session, args, name, connections(
        primary, host=",".join(["127.0.0.1"] * len(hosts)), port=",".join(ports),
        extra=f"{extra} application_name={application}")))
    program.show()
    return program, application


def scenario_cluster_first_host_down(session, args):
    """Nothing listens at the first host of the list: the next one serves."""
    _, primary = cluster_server(args, "primary")
    down = Relay(int(primary["PGPORT"]))  # bound, not listening: refuses
    try:
        program, application = cluster_program(session, args, "cluster-first-down",
                                                [down.port, "primary"])
        connect_and_show(program, primary, application)
        check_equal(program.close(), 0, "exit status")
    finally:
        down.close()


def scenario_cluster_prefer_standby(session, args):
    """target_session_attrs=prefer-standby puts the session on the standby,
    though the primary comes first in the list; the read works there."""
    _, primary = cluster_server(args, "primary")
    _, standby = cluster_server(args, "standby")
    program, application = cluster_program(session, args, "cluster-prefer-standby",
                                           ["primary", "standby"],
                                           " target_session_attrs=prefer-standby")
    connect_and_show(program, standby, application)
    check_equal(server_sessions(standby, application), "idle in transaction",
                "the standby's session while the data set is open")
    check_equal(server_sessions(primary, application), "none", "sessions on the primary")
    check_equal(program.close(), 0, "exit status")


def scenario_cluster_primary_stopped(session, args):
    """The primary is stopped: the standby, next in the list, serves the
    read-only session and shows the value."""
    primary_dir, _ = cluster_server(args, "primary")
    _, standby = cluster_server(args, "standby")
    subprocess.run([args.pg_server, "pause", primary_dir], check=True, timeout=3 * WAIT)
    try:
        program, application = cluster_program(session, args, "cluster-primary-stopped",
                                               ["primary", "standby"])
        connect_and_show(program, standby, application)
        check_equal(program.close(), 0, "exit status")
    finally:
        subprocess.run([args.pg_server, "resume", primary_dir], check=True, timeout=3 * WAIT)


# The value rules of the driver contract in the real program: a stored value
# of each row's type shown by Button2, on each path, in the row's locale. Each
# row: label, the path ("pg", "pg-odbc" or "sqlite-odbc"), the column's type,
# the stored literal, the locale, and the value box's text or, for a value
# the kind cannot hold, "error: " and the error box's text.
def refusal(shown, what, column="issue_data"):
    """The error box of a refusal (the program ends the driver's text with a
    full stop unless it ends with a parenthesis); SQLite keeps the column
    name's case, PostgreSQL folds it."""
    stop = "" if what.endswith(")") else "."
    return f"error: Column '{column}': the value {shown} is not {what}{stop}"


A_DATE = "a date of the years 1 to 9999"
ODBC_DRIVERS = ("[ODBC]\nLibraryName=libdbxodbc.so\nGetDriverFunc=getSQLDriverODBC\n"
                "VendorLib=libodbc.so.2\n")
VALUE_ROWS = [
    ("numeric_in_german.pg", "pg", "numeric(10,2)", "12.50", "de_DE.UTF-8", "12,5"),
    ("numeric_in_german.pg-odbc", "pg-odbc", "numeric(10,2)", "12.50", "de_DE.UTF-8", "12,5"),
    ("numeric_in_french.pg-odbc", "pg-odbc", "numeric(10,2)", "12.50", "fr_FR.UTF-8", "12,5"),
    ("date_infinity.pg", "pg", "date", "'infinity'", "C", refusal("'infinity'", A_DATE)),
    # psqlODBC writes a date it cannot read as zeros.
    ("date_infinity.pg-odbc", "pg-odbc", "date", "'infinity'", "C", refusal("'0000-00-00'", A_DATE)),
    ("timestamp_infinity.pg-odbc", "pg-odbc", "timestamp", "'infinity'", "C",
     refusal("'infinity'", "a time stamp of the years 1 to 9999")),
    ("date_year_12024.pg-odbc", "pg-odbc", "date", "'12024-01-02'", "C",
     refusal("'1202-00-00'", A_DATE)),
    ("double_nan.pg", "pg", "double precision", "'NaN'", "C", "NAN"),
    ("double_infinity.pg", "pg", "double precision", "'Infinity'", "C", "INF"),
    ("double_nan.pg-odbc", "pg-odbc", "double precision", "'NaN'", "C", "NAN"),
    ("real_tenth.pg", "pg", "real", "0.1", "C", "0.1"),
    ("real_1e20.pg", "pg", "real", "1e20", "C", "1E20"),
    ("real_tenth.pg-odbc", "pg-odbc", "real", "0.1", "de_DE.UTF-8", "0,1"),
    ("impossible_date.sqlite-odbc", "sqlite-odbc", "DATE", "'2024-02-30'", "C",
     refusal("'2024-02-30'", A_DATE, "ISSUE_DATA")),
    ("impossible_time.sqlite-odbc", "sqlite-odbc", "TIME", "'25:00:00'", "C",
     refusal("'25:00:00'", "a time of day from 00:00:00 to 23:59:59", "ISSUE_DATA")),
    ("integer_abc.sqlite-odbc", "sqlite-odbc", "INTEGER", "'abc'", "C",
     refusal("'abc'", "a 32-bit integer", "ISSUE_DATA")),
    ("real_abc.sqlite-odbc", "sqlite-odbc", "REAL", "'abc'", "C",
     refusal("'abc'", "a floating-point number held exactly", "ISSUE_DATA")),
    ("boolean_2.sqlite-odbc", "sqlite-odbc", "BOOLEAN", "2", "C",
     refusal("2", "a boolean (1, 0, true or false)", "ISSUE_DATA")),
    ("double_nan.sqlite-odbc", "sqlite-odbc", "DOUBLE", "'nan'", "C", "NAN"),
]


def value_row(row):
    """Button1, then Button2 shows the row's value box, or its refusal."""
    label, path, column_type, literal, locale, expected = row

    def scenario(session, args):
        env = read_env(args.pg_dir)
        database = f"issueview_e2e_{os.getpid()}"
        odbc_env = {}
        if path == "sqlite-odbc":
            file = session.path("values.db")
            with contextlib.closing(sqlite3.connect(file)) as db:
                db.execute(f"CREATE TABLE zorud21 (ISSUE_DATA {column_type})")
                db.execute(f"INSERT INTO zorud21 VALUES ({literal})")
                db.commit()
            odbc_env = write_odbc_config(session, {"SQLite3": args.sqlite_odbc},
                                         {"values": {"Driver": "SQLite3", "Database": file}})
            deploy = deployment(session, args, "values", odbc_connections("values"),
                                ODBC_DRIVERS)
        else:
            admin_sql(env, f"CREATE DATABASE {database} OWNER issueview")
            admin_sql(env, f"CREATE TABLE zorud21 (ISSUE_DATA {column_type});"
                      f"INSERT INTO zorud21 VALUES ({literal});"
                      "GRANT SELECT ON zorud21 TO issueview;", database)
            if path == "pg":
                deploy = deployment(session, args, "values", connections(env, database=database))
            else:
                odbc_env = write_odbc_config(
                    session, {"PostgreSQL Unicode": args.pg_odbc},
                    {"values": {"Driver": "PostgreSQL Unicode", "Servername": env["PGHOST"],
                                "Port": env["PGPORT"], "Database": database,
                                "UseDeclareFetch": 1, "Fetch": 20, "BoolsAsChar": 0}})
                deploy = deployment(session, args, "values", odbc_connections(
                    "values", env["PGUSER"], env["PGPASSWORD"]), ODBC_DRIVERS)
        try:
            program = Program(session, deploy,
                              env_changes=dict(odbc_env, LC_ALL=locale, LANG=locale))
            program.show()
            press(program, "Button1")
            press(program, "Button2")
            box = program.wait_box()
            if expected.startswith("error: "):
                check_error_box(program, box, expected[len("error: "):])
            else:
                check_value_box(program, box, expected)
            close_box(program, "Return")
            check_equal(program.close(), 0, "exit status")
        finally:
            if path != "sqlite-odbc":
                admin_sql(env, f"DROP DATABASE IF EXISTS {database} WITH (FORCE)")

    return scenario


SCENARIOS = {
    "pg_happy_path": scenario_pg_happy_path,
    "pg_server_restart": scenario_pg_server_restart,
    "pg_frozen.escape": scenario_pg_frozen_escape,
    "pg_frozen.close": scenario_pg_frozen_close,
    "pg_frozen.odbc_close": scenario_pg_frozen_odbc_close,
    "pg_cancel.waiting_on_a_lock": scenario_pg_cancel_waiting_on_a_lock,
    **{f"pg_close_signal.{row[0]}": close_signal_row(row) for row in CLOSE_SIGNAL_ROWS},
    "pg_cluster.first_host_down": scenario_cluster_first_host_down,
    "pg_cluster.prefer_standby": scenario_cluster_prefer_standby,
    "pg_cluster.primary_stopped": scenario_cluster_primary_stopped,
    **{f"pg_failures.{row[0]}": failure_row(row) for row in FAILURE_ROWS},
    **{f"pg_mended.{row[0]}": mended_row(row) for row in MENDED_ROWS},
    **{f"pg_values.{row[0]}": value_row(row) for row in VALUE_ROWS},
}


def add_arguments(parser):
    parser.add_argument("--pg-dir", help="the shared test server's folder")
    parser.add_argument("--pg-server", help="the test server script")
    parser.add_argument("--pg-cluster", help="the replicated cluster's folder")
    parser.add_argument("--pg-odbc", help="PostgreSQL's ODBC driver library")
    parser.add_argument("--sqlite-odbc", help="SQLite's ODBC driver library")


if __name__ == "__main__":
    sys.exit(run_e2e.main(SCENARIOS, add_arguments))
