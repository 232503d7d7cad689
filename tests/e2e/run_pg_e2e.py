#!/usr/bin/env python3
"""End-to-end scenarios of issueview against a real PostgreSQL server: the
real program from a copy of its deployment folder whose configuration files
name the PostgreSQL driver, driven and read as run_e2e.py does.

Usage: run_pg_e2e.py --deploy DIR --pg-dir DIR --pg-server SCRIPT SCENARIO
--pg-dir is the folder of the shared test server (its env file); the restart
scenario starts a server of its own with SCRIPT so as not to stop the shared
one. Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
"""

import argparse
import os
import signal
import socket
import subprocess
import sys
import traceback

import session as e2e_session
from expect import Failure, Timeout, check, check_equal, wait_until
from run_e2e import Program, check_error_box, check_value_box, press_and_close_box, shoot

FIRST_ROW = "first row from PostgreSQL"
DRIVERS = ("[PostgreSQL]\nLibraryName=libdbxpg.so\nGetDriverFunc=getSQLDriverPOSTGRESQL\n"
           "VendorLib=libpq.so.5\n")


def read_env(pg_dir):
    values = {}
    with open(os.path.join(pg_dir, "env")) as f:
        for line in f:
            name, _, value = line.strip().partition("=")
            values[name] = value
    return values


def connections(env, database=None, password=None, port=None, extra=""):
    return ("[OracleConnection]\nDriverName=PostgreSQL\n"
            f"HostName={env['PGHOST']}\n"
            f"Database=port={port or env['PGPORT']} dbname={database or env['PGDATABASE']}{extra}\n"
            f"User_Name={env['PGUSER']}\nPassword={password or env['PGPASSWORD']}\n"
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


def server_sessions(env, application):
    """The states of the server sessions of `application`, as the cluster's
    superuser sees them over the socket."""
    as_server = ["runuser", "-u", "postgres", "--"] if os.getuid() == 0 else []
    sql = ("SELECT coalesce(string_agg(state, ','), 'none') FROM pg_stat_activity "
           f"WHERE application_name = '{application}'")
    result = subprocess.run(as_server + ["psql", "-X", "-A", "-t", "-h", env["PG_SOCKET_DIR"],
                                         "-p", env["PGPORT"], "-U", "pgadmin", "-d", "postgres",
                                         "-c", sql],
                            check=True, capture_output=True, text=True)
    return result.stdout.strip()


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
        ("libpq missing", connections(env), DRIVERS.replace("libpq.so.5", "libpq-none.so.5"),
         "Button1", "Unable to Load libpq-none.so.5."),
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
