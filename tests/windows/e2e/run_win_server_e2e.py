#!/usr/bin/env python3
"""End-to-end scenarios of the Windows build under wine against the test
command's throwaway PostgreSQL and MariaDB servers on loopback: the real
program from a copy of the deployment folder (its PostgreSQL and MariaDB/MySQL
drivers with libpq.dll and libmariadb.dll), driven by the Win32 test driver
as run_win_e2e.py does.

    run_win_server_e2e.py --list
    run_win_server_e2e.py --deploy DIR --driver EXE --wine64 WINE64 --prefix DIR
                          --pg-dir DIR --pg-server SCRIPT
                          --mariadb-dir DIR --mariadb-server SCRIPT [--timeout S] SCENARIO

The shared servers' folders hold their env files; the scenarios that stop or
freeze a server start one of their own beside it.
"""

import contextlib
import os
import socket
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "e2e"))
import run_mariadb_e2e as maria  # noqa: E402
import run_pg_e2e as pg  # noqa: E402
import run_win_e2e  # noqa: E402
from expect import SETTLE, WAIT, check, check_equal, wait_until  # noqa: E402
from run_win_e2e import (TITLE, Driver, WineSession, close_with_status_0,  # noqa: E402
                         connect_and_show, write)


def check_error(driver, expected, secrets):
    """The box that is up is the error box holding `expected`, no secret in
    it; closed."""
    caption, text = driver.box()
    check_equal(caption, TITLE, "the box's caption")
    check(expected in text, f"box text {text!r} lacks {expected!r}")
    check(not any(secret in text for secret in secrets), "the box shows a password")
    driver.ask("close_box")


def run(session, args, connection_file, steps):
    """The program of a deployment copy whose connection file is
    `connection_file`, driven by `steps(driver)`."""
    deploy = session.copy_deployment(args.deploy)
    write(os.path.join(deploy, "dbxconnections.ini"), connection_file)
    session.registry(None)
    driver = Driver(session, os.path.join(deploy, "issueview.exe"))
    try:
        steps(driver)
    finally:
        driver.stop()


def check_value(driver, expected, what):
    """Button2 shows `expected` in the value box; closed."""
    driver.ask("press Button2")
    _caption, text = driver.box()
    check_equal(text, expected, what)
    driver.ask("close_box")


def refusing_port():
    """A port of 127.0.0.1 bound and not listening: a connection is refused."""
    with contextlib.closing(socket.socket()) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def value_then_exit(expected):
    def steps(driver):
        check_equal(connect_and_show(driver), expected, "the value")
        close_with_status_0(driver)

    return steps


def fault_twice(button, expected, secrets):
    """`button` gives the error box with `expected`, twice (Button2 after a
    Button1 that connects)."""

    def steps(driver):
        driver.ask("form Button1")
        if button == "Button2":
            driver.ask("press Button1")
            driver.ask(f"no_box {int(SETTLE * 1000)}")
        for _ in range(2):
            driver.ask(f"press {button}")
            check_error(driver, expected, secrets)
        close_with_status_0(driver)

    return steps


# --- PostgreSQL --------------------------------------------------------------


PG_ROWS = [
    # label, connection file changes of (env), the steps of (env)
    ("value", lambda env: {}, lambda env: value_then_exit(pg.FIRST_ROW)),
    # Nothing takes connections at the first host of the list: the next serves.
    ("host_list", lambda env: {"host": "127.0.0.1,127.0.0.1",
                               "port": f"{refusing_port()},{env['PGPORT']}"},
     lambda env: value_then_exit(pg.FIRST_ROW)),
    ("refused_login", lambda env: {"password": "WRONG" + env["PGPASSWORD"]},
     lambda env: fault_twice("Button1", 'password authentication failed for user "issueview"',
                             (env["PGPASSWORD"],))),
    ("missing_table", lambda env: {"database": "postgres"},
     lambda env: fault_twice("Button2", 'relation "zorud21" does not exist.',
                             (env["PGPASSWORD"],))),
    # libpq.dll is built without TLS: libpq's own words refuse the login.
    ("sslmode_require", lambda env: {"extra": " sslmode=require"},
     lambda env: fault_twice("Button1",
                             'sslmode value "require" invalid when SSL support is not compiled in',
                             (env["PGPASSWORD"],))),
]


def pg_row(row):
    _label, changes, steps = row

    def scenario(session, args):
        env = pg.read_env(args.pg_dir)
        run(session, args, pg.connections(env, **changes(env)), steps(env))

    return scenario


@contextlib.contextmanager
def own_pg_server(args, name):
    """A server of the scenario's own beside the shared one; its facts."""
    own = os.path.join(os.path.dirname(os.path.abspath(args.pg_dir)), f"pg-win-{name}")
    subprocess.run([args.pg_server, "start", own], check=True, timeout=10 * WAIT)
    try:
        yield own, pg.read_env(own)
    finally:
        subprocess.run([args.pg_server, "thaw", own], check=False, timeout=WAIT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([args.pg_server, "stop", own], check=False, timeout=10 * WAIT)


def pg_connected(driver, env, application):
    driver.ask("form Button1")
    driver.ask("press Button1")
    wait_until(lambda: pg.server_sessions(env, application) == "idle",
               "an idle server session after Button1")


def scenario_pg_server_stopped_and_back(session, args):
    """The server stops between Button1 and Button2: an error box; started
    again, the next Button2 shows the value."""
    with own_pg_server(args, "restart") as (own, env):
        application = "issueview_win_restart"

        def steps(driver):
            pg_connected(driver, env, application)
            subprocess.run([args.pg_server, "pause", own], check=True, timeout=10 * WAIT)
            driver.ask("press Button2")
            caption, text = driver.box()
            check_equal(caption, TITLE, "the box's caption")
            check(text != "" and text != pg.FIRST_ROW, f"the stopped server's box: {text!r}")
            print(f"stopped server: {text!r}")
            driver.ask("close_box")
            subprocess.run([args.pg_server, "resume", own], check=True, timeout=10 * WAIT)
            check_value(driver, pg.FIRST_ROW, "the value once the server is back")
            close_with_status_0(driver)

        run(session, args, pg.connections(env, extra=f" application_name={application}"), steps)


def scenario_pg_escape_frozen(session, args):
    """The server freezes before Button2: Escape during the statement cancels
    it (the server answers no cancel either: the connection is shut down);
    once the server goes on, the next Button2 shows the value."""
    with own_pg_server(args, "escape") as (own, env):
        application = "issueview_win_escape"

        def steps(driver):
            pg_connected(driver, env, application)
            subprocess.run([args.pg_server, "freeze", own], check=True, timeout=WAIT)
            driver.ask("press Button2")
            driver.ask(f"no_box {int(2 * SETTLE * 1000)}")  # past the wait's 0.5 s
            driver.ask("escape")
            check_error(driver, pg.CANCELLED_ON_FROZEN, (env["PGPASSWORD"],))
            subprocess.run([args.pg_server, "thaw", own], check=True, timeout=WAIT)
            check_value(driver, pg.FIRST_ROW, "the value once the server goes on")
            close_with_status_0(driver)

        run(session, args, pg.connections(env, extra=f" application_name={application}"), steps)


# --- MariaDB -----------------------------------------------------------------


def maria_connections(env, host_name=None, database=None, password=None):
    return maria.native_connections(host_name or maria.tcp_host(env),
                                    database or env["MARIADB_DATABASE"], env["MARIADB_USER"],
                                    password or env["MARIADB_PASSWORD"])


ED25519_USER = "issueview_ed25519"
ED25519_PASSWORD = "ed25519 secret"

MARIA_ROWS = [
    # label, connection file of (env, the scenario's empty database), steps of (env, empty)
    ("value", lambda env, empty: maria_connections(env),
     lambda env, empty: value_then_exit(maria.FIRST_ROW)),
    ("host_list", lambda env, empty: maria_connections(
        env, host_name=f"127.0.0.1:{refusing_port()},{maria.tcp_host(env)}"),
     lambda env, empty: value_then_exit(maria.FIRST_ROW)),
    ("refused_login", lambda env, empty: maria_connections(
        env, password="WRONG" + env["MARIADB_PASSWORD"]),
     lambda env, empty: fault_twice(
         "Button1", "Access denied for user 'issueview'@'127.0.0.1' (using password: YES)",
         (env["MARIADB_PASSWORD"],))),
    ("missing_table", lambda env, empty: maria_connections(env, database=empty),
     lambda env, empty: fault_twice("Button2", f"Table '{empty}.zorud21' doesn't exist",
                                    (env["MARIADB_PASSWORD"],))),
    # A user of the ed25519 login plugin, which the client library holds.
    ("ed25519_login", lambda env, empty: maria.native_connections(
        maria.tcp_host(env), env["MARIADB_DATABASE"], ED25519_USER, ED25519_PASSWORD),
     lambda env, empty: value_then_exit(maria.FIRST_ROW)),
]


def maria_row(row):
    label, connection_file, steps = row

    def scenario(session, args):
        server = maria.Server(args.mariadb_server, args.mariadb_dir)
        env = server.env
        empty = f"issueview_win_{os.getpid()}"
        setup = f"CREATE DATABASE {empty}; GRANT ALL ON {empty}.* TO issueview@'%';"
        if label == "ed25519_login":
            setup += ("INSTALL SONAME 'auth_ed25519';" if "ed25519" not in server.run(
                "sql", sql="SELECT plugin_name FROM information_schema.PLUGINS") else "")
            setup += (f"CREATE USER {ED25519_USER}@'%' IDENTIFIED VIA ed25519 USING "
                      f"PASSWORD('{ED25519_PASSWORD}');"
                      f"GRANT SELECT ON {env['MARIADB_DATABASE']}.* TO {ED25519_USER}@'%';")
        server.run("sql", sql=setup)
        try:
            run(session, args, connection_file(env, empty), steps(env, empty))
        finally:
            server.run("sql", sql=f"DROP DATABASE IF EXISTS {empty};"
                                  f"DROP USER IF EXISTS {ED25519_USER}@'%';")

    return scenario


@contextlib.contextmanager
def own_maria_server(args, name):
    server = maria.Server.start_own(args.mariadb_server,
                                    maria.own_folder(args.mariadb_dir, f"mariadb-win-{name}"))
    try:
        yield server
    finally:
        subprocess.run([args.mariadb_server, "thaw", server.folder], check=False, timeout=WAIT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        server.stop()


def maria_connected(driver, server):
    driver.ask("form Button1")
    driver.ask("press Button1")
    wait_until(lambda: "issueview" in server.run(
        "sql", sql="SELECT user FROM information_schema.PROCESSLIST"),
        "the program's session on the server after Button1")


def scenario_maria_server_stopped_and_back(session, args):
    """The server stops between Button1 and Button2: an error box with the
    client library's words; started again, the next Button2 shows the value."""
    with own_maria_server(args, "restart") as server:
        env = server.env

        def steps(driver):
            maria_connected(driver, server)
            server.run("pause")
            driver.ask("press Button2")
            check_error(driver, "Can't connect to server on '127.0.0.1'",
                        (env["MARIADB_PASSWORD"],))
            server.run("resume")
            check_value(driver, maria.FIRST_ROW, "the value once the server is back")
            close_with_status_0(driver)

        run(session, args, maria_connections(env), steps)


def scenario_maria_escape_frozen(session, args):
    """The server freezes before Button2: Escape during the statement cancels
    it (the KILL cannot reach the server either: the connection is shut
    down); once the server goes on, the next Button2 shows the value."""
    with own_maria_server(args, "escape") as server:
        env = server.env

        def steps(driver):
            maria_connected(driver, server)
            server.run("freeze")
            driver.ask("press Button2")
            driver.ask(f"no_box {int(2 * SETTLE * 1000)}")
            driver.ask("escape")
            check_error(driver, maria.CANCELLED_ON_FROZEN, (env["MARIADB_PASSWORD"],))
            server.run("thaw")
            check_value(driver, maria.FIRST_ROW, "the value once the server goes on")
            close_with_status_0(driver)

        run(session, args, maria_connections(env), steps)


SCENARIOS = {
    **{f"win.pg.{row[0]}": pg_row(row) for row in PG_ROWS},
    "win.pg.server_stopped_and_back": scenario_pg_server_stopped_and_back,
    "win.pg.escape_frozen": scenario_pg_escape_frozen,
    **{f"win.mariadb.{row[0]}": maria_row(row) for row in MARIA_ROWS},
    "win.mariadb.server_stopped_and_back": scenario_maria_server_stopped_and_back,
    "win.mariadb.escape_frozen": scenario_maria_escape_frozen,
}


if __name__ == "__main__":
    sys.exit(run_win_e2e.main(SCENARIOS, ("--pg-dir", "--pg-server", "--mariadb-dir",
                                          "--mariadb-server")))
