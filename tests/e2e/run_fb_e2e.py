#!/usr/bin/env python3
"""End-to-end scenarios of issueview against Firebird: the real program from
a copy of its deployment folder whose configuration files name the Firebird
driver, on a database file opened embedded without any server (fb_embedded.*)
and on the Firebird test server (fb_server.*), driven and read as run_e2e.py
does.

Usage: run_fb_e2e.py --deploy DIR --fb-dir DIR --fb-server SCRIPT SCENARIO
       run_fb_e2e.py --list
--fb-dir is the folder of the shared test server (its env file); a scenario
that stops or freezes a server starts one of its own with SCRIPT, so as not
to touch the shared one. A scenario that needs a database of its own on the
shared server makes it, named after its process, and drops it again; the
embedded ones make their file with `SCRIPT file`. Every scenario runs the
program with its trace on and checks that no password is in a box, a trace
line or the program's command line. Exit status: 0 passed, 1 failed, 77
skipped (a tool the scenario needs is missing).
"""

import contextlib
import os
import socket
import subprocess
import sys
import time

import run_e2e
from expect import FACTOR, WAIT, check, check_equal, wait_until
from run_e2e import (Program, check_error_box, check_value_box, close_box, press, read_env_file,
                     shoot)

FIRST_ROW = "first row from Firebird"
DRIVERS = ("[Firebird]\nLibraryName=libdbxfb.so\nGetDriverFunc=getSQLDriverFIREBIRD\n"
           "VendorLib=libfbclient.so.2\n")
CANCELLED = "operation was cancelled"
OPEN_DATA_SET = "SQLDataSet1: Cannot perform this operation on an open dataset."


def connections(database, user, password):
    return ("[OracleConnection]\nDriverName=Firebird\n"
            f"Database={database}\nUser_Name={user}\nPassword={password}\n"
            "RowsetSize=20\nBlobSize=-1\nFirebird TransIsolation=ReadCommited\n")


class Server:
    """A test server (fb_server.sh) in its folder: its connection facts, and
    statements run as SYSDBA on any database it holds."""

    def __init__(self, script, folder):
        self.script = script
        self.folder = folder
        self.env = read_env_file(os.path.join(folder, "env"))
        check(self.env, f"no connection facts in {folder}/env: the fixture did not run")

    @staticmethod
    def start_own(script, shared, name):
        """A server of its own in a folder beside the shared one's."""
        folder = os.path.join(os.path.dirname(os.path.abspath(shared)), name)
        subprocess.run([script, "start", folder], check=True, timeout=20 * WAIT)
        return Server(script, folder)

    def run(self, command):
        result = subprocess.run([self.script, command, self.folder], capture_output=True,
                                text=True, timeout=10 * WAIT)
        check(result.returncode == 0, f"fb_server.sh {command} failed: {result.stderr}")

    def stop(self):
        subprocess.run([self.script, "stop", self.folder], check=False, timeout=10 * WAIT)

    def name(self, path):
        """Firebird's name of the database file `path` on this server."""
        return f"{self.env['FB_HOST']}/{self.env['FB_PORT']}:{path}"

    def own_path(self, tag):
        return os.path.join(os.path.dirname(self.env["FB_PATH"]), f"{tag}.fdb")

    def isql(self, sql, database=None, check_status=True):
        """Runs `sql` as SYSDBA through the server (on `database`, a name of
        it; none: the script itself connects or creates); returns what isql
        printed. The login goes by isql's environment, off its command line."""
        env = dict(os.environ, ISC_USER=self.env["FB_ADMIN_USER"],
                   ISC_PASSWORD=self.env["FB_ADMIN_PASSWORD"])
        result = subprocess.run(["isql-fb", "-q", "-bail", *([database] if database else [])],
                                input=sql, env=env, capture_output=True, text=True, timeout=WAIT)
        if check_status:
            check(result.returncode == 0, f"isql failed on {sql!r}: {result.stdout}{result.stderr}")
        return result.stdout

    def attachments(self, database):
        """How many attachments the test user has to `database`, as SYSDBA sees them."""
        out = self.isql("SET LIST ON; SELECT COUNT(*) AS n FROM MON$ATTACHMENTS "
                        "WHERE MON$USER = 'ISSUEVIEW';", database)
        return int(out.split()[-1])

    @contextlib.contextmanager
    def database(self, tag, sql):
        """A database of its own on the server, made by `sql` (each
        statement ended by ^, the test user granted what it reads); yields
        its name and drops it at the end, whatever happened."""
        name = self.name(self.own_path(tag))
        self.isql(f"CREATE DATABASE '{name}' DEFAULT CHARACTER SET UTF8; COMMIT;")
        try:
            self.isql(f"SET TERM ^; {sql} COMMIT^ SET TERM ;^", name)
            yield name
        finally:
            self.isql(f"CONNECT '{name}'; DROP DATABASE;", check_status=False)


def shared(args):
    return Server(args.fb_server, args.fb_dir)


def fb_program(session, args, name, connection_file, drivers=DRIVERS, env_changes=None):
    """The program of a deployment copy with these configuration files, its
    trace on and its window shown."""
    deploy = session.copy_deployment(args.deploy, name=name)
    for file, content in (("dbxconnections.ini", connection_file), ("dbxdrivers.ini", drivers)):
        with open(os.path.join(deploy, file), "w") as f:
            f.write(content)
    program = Program(session, deploy, env_changes={"ISSUEVIEW_TRACE": "1", "FIREBIRD": None,
                                                    **(env_changes or {})})
    program.show()
    return program


def descendants(pid):
    """`pid` and every process it started, and they in turn."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            with contextlib.suppress(OSError):
                with open(f"/proc/{entry}/stat") as f:
                    # The parent's id follows the command name, which is in parentheses.
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(children.get(current, []))
    return found


def check_password_nowhere(program, passwords):
    """No password on the command line of the program or of any process it
    started, while it runs."""
    for pid in descendants(program.process.pid):
        with contextlib.suppress(OSError):
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                line = f.read().decode(errors="replace")
            check(not any(p in line for p in passwords), f"a password on the command line of "
                  f"process {pid}")


def check_trace(program, passwords):
    """Once the program has ended: the trace it wrote holds no password."""
    output = program.process.output()
    check("issueview: " in output, "no trace line from the program")
    for line in output.splitlines():
        check(not any(p in line for p in passwords), f"a password is traced: {line!r}")


def check_fault_box(program, box, expected, passwords):
    """An error box holding `expected` (None: any text), no password and not
    the value."""
    check(box.text != "", "the error box has no text")
    check(expected is None or expected in box.text, f"box text {box.text!r} lacks {expected!r}")
    check(not any(p in box.text for p in passwords), "the box shows a password")
    check(FIRST_ROW not in box.text, f"the box shows the value: {box.text!r}")
    check_error_box(program, box, box.text)


def show_value(program, value=FIRST_ROW):
    """Button1 connects (no box), Button2 shows `value`."""
    press(program, "Button1")
    press(program, "Button2")
    check_value_box(program, program.wait_box(), value)
    close_box(program, "Escape")


def finish(program, passwords):
    check_password_nowhere(program, passwords)
    check_equal(program.close(), 0, "exit status")
    check_trace(program, passwords)


# --- Embedded: a file, no server -----------------------------------------


def embedded_file(session, args):
    """A database file with the test tables, made by the embedded engine, and
    the lock folder its readers share."""
    path = session.path("embedded.fdb")
    subprocess.run([args.fb_server, "file", path], check=True, timeout=WAIT)
    lock = session.path("fb-lock")
    os.makedirs(lock, exist_ok=True)
    return path, {"FIREBIRD_LOCK": lock}


def scenario_embedded_value(session, args):
    """Button1 then Button2 on a local file show the value: no server runs for
    it (the scenario needs no fixture), the password in the file is not asked
    for by the engine and shown nowhere."""
    path, env = embedded_file(session, args)
    password = "embedded-pw-51d3"
    program = fb_program(session, args, "embedded", connections(path, "SYSDBA", password),
                         env_changes=env)
    show_value(program)
    shoot(session, args, "fb_embedded.value")
    finish(program, (password,))


def scenario_embedded_missing_file(session, args):
    """A file that does not exist: the engine's words, twice, the tool still up."""
    _, env = embedded_file(session, args)
    missing = session.path("no-such-folder", "none.fdb")
    program = fb_program(session, args, "embedded-missing", connections(missing, "SYSDBA", "pw-e"),
                         env_changes=env)
    for _ in range(2):
        press(program, "Button1")
        check_fault_box(program, program.wait_box(),
                        f'I/O error during "open" operation for file "{missing}"', ("pw-e",))
        close_box(program, "Return")
    finish(program, ("pw-e",))


def scenario_embedded_no_engine(session, args):
    """The engine's embedded plugin left out (a firebird.conf of the
    scenario's own lists the network providers only): the client library's
    words, twice, the tool still up."""
    path, env = embedded_file(session, args)
    folder = session.path("no-engine")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "firebird.conf"), "w") as f:
        # Port 1 of this machine: no server of the machine's own serves it.
        f.write("Providers = Remote, Loopback\nRemoteServicePort = 1\n")
    program = fb_program(session, args, "embedded-no-engine", connections(path, "SYSDBA", "pw-n"),
                         env_changes={**env, "FIREBIRD": folder})
    for _ in range(2):
        press(program, "Button1")
        check_fault_box(program, program.wait_box(),
                        'Unable to complete network request to host "localhost"', ("pw-n",))
        close_box(program, "Return")
    finish(program, ("pw-n",))


# --- The test server ---------------------------------------------------------


# Button1 then Button2 show the value; each row: label, the Database entry
# made of the server's facts.
VALUE_ROWS = [
    ("path", lambda env: env["FB_DATABASE"]),
    ("alias", lambda env: f"{env['FB_HOST']}/{env['FB_PORT']}:{env['FB_ALIAS']}"),
]


def value_row(row):
    label, database = row

    def scenario(session, args):
        server = shared(args)
        env = server.env
        program = fb_program(session, args, f"value-{label}", connections(
            database(env), env["FB_USER"], env["FB_PASSWORD"]))
        show_value(program)
        finish(program, (env["FB_PASSWORD"],))

    return scenario


def closed_port():
    """A port of 127.0.0.1 on which nothing listens."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# Faults that give their box with the engine's words, twice: label, the
# button, the Database entry (given the server, the silent port and the
# scenario's database without the table), whether the password is wrong, the
# driver file, a part of the box's text.
FAILURE_ROWS = [
    ("refused_login", "Button1", lambda s, silent, empty: s.env["FB_DATABASE"], True, DRIVERS,
     "Your user name and password are not defined"),
    ("missing_database_file", "Button1",
     lambda s, silent, empty: s.name(s.own_path("no_such_database")), False, DRIVERS,
     'I/O error during "open" operation for file'),
    ("no_server_listening", "Button1",
     lambda s, silent, empty: f"127.0.0.1/{closed_port()}:{s.env['FB_PATH']}", False, DRIVERS,
     'Unable to complete network request to host "127.0.0.1"'),
    # A port that takes connections and never answers: the box comes after
    # the driver's connect timeout.
    ("server_not_answering", "Button1",
     lambda s, silent, empty: f"127.0.0.1/{silent}:{s.env['FB_PATH']}", False, DRIVERS,
     "connection rejected by remote interface"),
    ("missing_client_library", "Button1", lambda s, silent, empty: s.env["FB_DATABASE"], False,
     DRIVERS.replace("libfbclient.so.2", "libfbclient-none.so.2"),
     "Unable to Load libfbclient-none.so.2."),
    ("missing_table", "Button2", lambda s, silent, empty: empty, False, DRIVERS, "Table unknown"),
]


def failure_row(row):
    label, button, database, wrong_password, drivers, expected = row

    def scenario(session, args):
        server = shared(args)
        env = server.env
        password = ("WRONG" if wrong_password else "") + env["FB_PASSWORD"]
        passwords = (env["FB_PASSWORD"], password)
        tag = f"e2e_{label}_{os.getpid()}"
        with contextlib.closing(socket.socket()) as silent, \
                server.database(tag, "CREATE TABLE other (id INTEGER)^") as empty:
            silent.bind(("127.0.0.1", 0))
            silent.listen(8)
            program = fb_program(session, args, label, connections(
                database(server, silent.getsockname()[1], empty), env["FB_USER"], password),
                drivers)
            if button == "Button2":
                press(program, "Button1")  # connects: no box
            for _ in range(2):
                press(program, button)
                check_fault_box(program, program.wait_box(timeout=2 * WAIT), expected, passwords)
                close_box(program, "Return")
            finish(program, passwords)

    return scenario


def scenario_missing_column(session, args):
    """A zorud21 without ISSUE_DATA: the data set's own box; the data set
    stays open (its rows were read), so the next press says so."""
    server = shared(args)
    env = server.env
    with server.database(f"e2e_no_column_{os.getpid()}",
                         "CREATE TABLE zorud21 (id INTEGER)^ INSERT INTO zorud21 VALUES (1)^"
                         "GRANT SELECT ON zorud21 TO ISSUEVIEW^") as name:
        program = fb_program(session, args, "no-column", connections(
            name, env["FB_USER"], env["FB_PASSWORD"]))
        press(program, "Button1")
        for expected in ("SQLDataSet1: Field 'ISSUE_DATA' not found.", OPEN_DATA_SET):
            press(program, "Button2")
            box = program.wait_box()
            check_fault_box(program, box, None, (env["FB_PASSWORD"],))
            check_equal(box.text, expected, "the box's text")
            close_box(program, "Return")
        finish(program, (env["FB_PASSWORD"],))


@contextlib.contextmanager
def own_server_program(session, args, name):
    """A server of its own (stopping or freezing the shared one would hold up
    other tests), the program connected to it by Button1; yields the program
    and the server, which goes on and is removed at the end, whatever
    happened."""
    server = Server.start_own(args.fb_server, args.fb_dir, f"fb-e2e-{name}")
    try:
        env = server.env
        program = fb_program(session, args, name, connections(
            env["FB_DATABASE"], env["FB_USER"], env["FB_PASSWORD"]))
        press(program, "Button1")
        # Stopped only once Button1 has attached: a slower program (a
        # sanitizer build) would otherwise meet the stopped server already.
        wait_until(lambda: server.attachments(env["FB_DATABASE"]) >= 1,
                   "the program's attachment after Button1")
        yield program, server
    finally:
        with contextlib.suppress(Exception):
            server.run("thaw")
        server.stop()


def scenario_server_restart(session, args):
    """The server stops between Button1 and Button2: an error box; started
    again, the next Button2 shows the value."""
    with own_server_program(session, args, "restart") as (program, server):
        password = server.env["FB_PASSWORD"]
        server.run("pause")
        press(program, "Button2")
        box = program.wait_box()
        print(f"stopped server: {box.text!r}")
        check_fault_box(program, box, None, (password,))
        close_box(program, "Return")
        server.run("resume")
        press(program, "Button2")
        check_value_box(program, program.wait_box(), FIRST_ROW)
        close_box(program, "Escape")
        finish(program, (password,))


# The first row of this view comes after a loop of the engine's that runs
# far longer than any scenario: a statement that is still running when
# Escape is pressed.
LONG_VIEW = ("CREATE PROCEDURE slow RETURNS (ISSUE_DATA VARCHAR(100)) AS "
             "DECLARE i BIGINT = 0; BEGIN WHILE (i < 100000000000) DO i = i + 1; "
             f"ISSUE_DATA = '{FIRST_ROW}'; SUSPEND; END^"
             "CREATE VIEW zorud21 AS SELECT ISSUE_DATA FROM slow^"
             "GRANT EXECUTE ON PROCEDURE slow TO VIEW zorud21^"
             "GRANT SELECT ON zorud21 TO ISSUEVIEW^")


def scenario_escape_long_statement(session, args):
    """Button2's statement runs on the server: Escape 2 s later cancels it by
    the engine's cancel, whose words are in the box within 5 s; the tool
    stays up and ends with status 0."""
    server = shared(args)
    env = server.env
    with server.database(f"e2e_long_{os.getpid()}", LONG_VIEW) as name:
        program = fb_program(session, args, "escape-long", connections(
            name, env["FB_USER"], env["FB_PASSWORD"]))
        press(program, "Button1")
        press(program, "Button2")
        time.sleep(2)  # what the user waits before pressing Escape
        check(program.other_windows() == [], "a window shown while the statement runs")
        program.x.key("Escape")
        box = program.wait_box(timeout=5 * FACTOR)
        shoot(session, args, "fb_server.escape_long_statement-cancel-box")
        check_fault_box(program, box, CANCELLED, (env["FB_PASSWORD"],))
        close_box(program, "Return")
        finish(program, (env["FB_PASSWORD"],))


def scenario_frozen_escape(session, args):
    """The server freezes (SIGSTOP) before Button2: the window waits, Escape
    2 s later gives the cancel's box within 5 s (the server takes no cancel:
    the driver gives the connection up); once the server goes on, the next
    Button2 shows the value."""
    with own_server_program(session, args, "frozen-escape") as (program, server):
        password = server.env["FB_PASSWORD"]
        server.run("freeze")
        press(program, "Button2")
        time.sleep(2)  # what the user waits before pressing Escape
        check(program.other_windows() == [], "a window shown while the server is frozen")
        program.x.key("Escape")
        box = program.wait_box(timeout=5 * FACTOR)
        print(f"cancelled on a frozen server: {box.text!r}")
        check_fault_box(program, box, CANCELLED, (password,))
        close_box(program, "Return")
        server.run("thaw")
        press(program, "Button2")
        check_value_box(program, program.wait_box(), FIRST_ROW)
        close_box(program, "Escape")
        finish(program, (password,))


SCENARIOS = {
    "fb_embedded.value": scenario_embedded_value,
    "fb_embedded.missing_file": scenario_embedded_missing_file,
    "fb_embedded.no_engine": scenario_embedded_no_engine,
    **{f"fb_server.values.{row[0]}": value_row(row) for row in VALUE_ROWS},
    **{f"fb_server.failures.{row[0]}": failure_row(row) for row in FAILURE_ROWS},
    "fb_server.failures.missing_column": scenario_missing_column,
    "fb_server.server_restart": scenario_server_restart,
    "fb_server.escape_long_statement": scenario_escape_long_statement,
    "fb_server.frozen_escape": scenario_frozen_escape,
}


def add_arguments(parser):
    parser.add_argument("--fb-dir", help="the shared Firebird test server's folder")
    parser.add_argument("--fb-server", help="the Firebird test server script")


if __name__ == "__main__":
    sys.exit(run_e2e.main(SCENARIOS, add_arguments))
