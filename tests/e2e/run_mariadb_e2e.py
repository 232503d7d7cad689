#!/usr/bin/env python3
"""End-to-end scenarios of issueview against MariaDB: the real program from a
copy of its deployment folder, reaching the MariaDB test server and the
three-node Galera cluster through the MariaDB/MySQL driver (mariadb_native.*,
galera_native.*) and through the ODBC driver with MariaDB's ODBC driver under
unixODBC (mariadb_odbc.*, galera_odbc.*), driven and read as run_e2e.py does.

Usage: run_mariadb_e2e.py --deploy DIR --mariadb-dir DIR --mariadb-server SCRIPT
       --galera-dir DIR --galera-cluster SCRIPT --mariadb-odbc LIBRARY SCENARIO
       run_mariadb_e2e.py --list
--mariadb-dir and --galera-dir are the folders of the shared test server and
cluster (their env files); a scenario that stops or kills a server starts a
server or cluster of its own with SCRIPT, so as not to touch the shared ones.
Each scenario that needs a database of its own on a shared server makes it,
named after its process, and drops it again. Exit status: 0 passed, 1 failed,
77 skipped (a tool the scenario needs is missing).
"""

import contextlib
import os
import secrets
import subprocess
import sys
import time

import run_e2e
from expect import FACTOR, WAIT, check, wait_until
from run_e2e import (Program, check_error_box, check_value_box, close_box, press, read_env_file,
                     shoot, write_odbc_config)

FIRST_ROW = "first row from MariaDB"
DRIVER = "MariaDB Unicode"


class Server:
    """A test server (mariadb_server.sh) or cluster (galera_cluster.sh) in its
    folder: its connection facts, and its script's commands."""

    def __init__(self, script, folder):
        self.script = script
        self.folder = folder
        self.env = read_env_file(os.path.join(folder, "env"))
        check(self.env, f"no connection facts in {folder}/env: the fixture did not run")

    def run(self, *command, sql=None):
        """Runs a command of the script (with `sql` on its standard input);
        returns what it printed."""
        result = subprocess.run([self.script, command[0], self.folder, *command[1:]], input=sql,
                                capture_output=True, text=True, timeout=10 * WAIT)
        check(result.returncode == 0,
              f"{os.path.basename(self.script)} {' '.join(command)} failed: {result.stderr}")
        return result.stdout

    @staticmethod
    def start_own(script, folder):
        """Starts a server or cluster of its own in `folder`."""
        subprocess.run([script, "start", folder], check=True, timeout=20 * WAIT)
        return Server(script, folder)

    def stop(self):
        subprocess.run([self.script, "stop", self.folder], check=False, timeout=10 * WAIT)


def own_folder(shared, name):
    """A folder beside the shared server's, for a server of a scenario's own."""
    return os.path.join(os.path.dirname(os.path.abspath(shared)), name)


def connections(database, user, password):
    return ("[OracleConnection]\nDriverName=ODBC\n"
            f"Database={database}\nUser_Name={user}\nPassword={password}\n"
            "RowsetSize=20\nBlobSize=-1\nODBC TransIsolation=ReadCommited\n")


def data_source(port, database):
    return {"Driver": DRIVER, "SERVER": "127.0.0.1", "PORT": port, "DATABASE": database}


def deployment(session, args, name, sources, connection_file):
    """A deployment copy whose connection file is `connection_file`, with
    unixODBC set up with MariaDB's ODBC driver and the data sources
    `sources`; returns the copy and the driver manager's environment."""
    deploy = session.copy_deployment(args.deploy, name=name)
    with open(os.path.join(deploy, "dbxconnections.ini"), "w") as f:
        f.write(connection_file)
    return deploy, write_odbc_config(session, {DRIVER: args.mariadb_odbc}, sources)


def show_value(program, value):
    """Button1 connects (no box), Button2 shows `value`."""
    press(program, "Button1")
    press(program, "Button2")
    box = program.wait_box()
    check_value_box(program, box, value)
    close_box(program, "Escape")


def check_server_box(program, box, expected, secrets, old_value):
    """An error box with the server's words `expected` (a part of its text;
    None: any text), no password and not the value shown before."""
    check(box.text != "", "the error box has no text")
    check(expected is None or expected in box.text, f"box text {box.text!r} lacks {expected!r}")
    check(not any(secret in box.text for secret in secrets), "the box shows a password")
    check(old_value not in box.text, f"the box shows the old value: {box.text!r}")
    check_error_box(program, box, box.text)


def single(args):
    return Server(args.mariadb_server, args.mariadb_dir)


# Button1 then Button2 on the MariaDB test server show the value. Each row:
# label, the data sources and the Database entry made of the server's facts,
# the value.
VALUE_ROWS = [
    ("data_source_name", lambda env: ({"issuesmaria": data_source(
        env["MARIADB_PORT"], env["MARIADB_DATABASE"])}, "issuesmaria"), FIRST_ROW),
    ("connection_string", lambda env: ({}, f"DRIVER={{{DRIVER}}};SERVER=127.0.0.1;PORT="
                                       f"{env['MARIADB_PORT']};DATABASE={env['MARIADB_DATABASE']}"),
     FIRST_ROW),
    # A latin1 database's text reaches the box as UTF-8.
    ("latin1", lambda env: ({"issueslatin1": data_source(
        env["MARIADB_PORT"], env["MARIADB_LATIN1_DATABASE"])}, "issueslatin1"), "Grüße aus LATIN1"),
]


def value_row(row):
    label, setup, value = row

    def scenario(session, args):
        env = single(args).env
        sources, database = setup(env)
        deploy, odbc_env = deployment(session, args, label, sources, connections(
            database, env["MARIADB_USER"], env["MARIADB_PASSWORD"]))
        program = Program(session, deploy, env_changes=odbc_env)
        program.show()
        show_value(program, value)
        check(program.close() == 0, "exit status")

    return scenario


# Faults that give their box with the server's words, twice: label, the
# button, the data source ("issuesmaria" the test database, "issuesnodb" a
# database that does not exist, "issuesempty" the scenario's database without
# tables), whether the password is wrong, a part of the box's text.
FAILURE_ROWS = [
    ("refused_login", "Button1", "issuesmaria", True,
     "Access denied for user 'issueview'@'127.0.0.1' (using password: YES)"),
    ("unknown_database", "Button1", "issuesnodb", False,
     "Access denied for user 'issueview'@'%' to database 'issueview_none'"),
    ("missing_table", "Button2", "issuesempty", False, "Table '{empty}.zorud21' doesn't exist"),
]


def failure_row(row):
    label, button, database, wrong_password, expected = row

    def scenario(session, args):
        server = single(args)
        env = server.env
        empty = f"issueview_e2e_{os.getpid()}"
        server.run("sql", sql=f"CREATE DATABASE {empty}; GRANT ALL ON {empty}.* TO issueview@'%';")
        try:
            sources = {"issuesmaria": data_source(env["MARIADB_PORT"], env["MARIADB_DATABASE"]),
                       "issuesnodb": data_source(env["MARIADB_PORT"], "issueview_none"),
                       "issuesempty": data_source(env["MARIADB_PORT"], empty)}
            password = ("WRONG" if wrong_password else "") + env["MARIADB_PASSWORD"]
            deploy, odbc_env = deployment(session, args, label, sources, connections(
                database, env["MARIADB_USER"], password))
            program = Program(session, deploy, env_changes=odbc_env)
            program.show()
            if button == "Button2":
                press(program, "Button1")  # connects: no box
            for _ in range(2):
                press(program, button)
                check_server_box(program, program.wait_box(), expected.format(empty=empty),
                                 (env["MARIADB_PASSWORD"],), FIRST_ROW)
                close_box(program, "Return")
            check(program.close() == 0, "exit status")
        finally:
            server.run("sql", sql=f"DROP DATABASE IF EXISTS {empty}")

    return scenario


def scenario_server_restart(session, args):
    """The server stops between Button1 and Button2: an error box with the
    driver's words; started again, the next Button2 shows the value."""
    server = Server.start_own(args.mariadb_server,
                              own_folder(args.mariadb_dir, "mariadb-e2e-restart"))
    try:
        env = server.env
        deploy, odbc_env = deployment(
            session, args, "restart",
            {"issuesmaria": {**data_source(env["MARIADB_PORT"], env["MARIADB_DATABASE"]),
                             "AUTO_RECONNECT": 1}},
            connections("issuesmaria", env["MARIADB_USER"], env["MARIADB_PASSWORD"]))
        program = Program(session, deploy, env_changes=odbc_env)
        program.show()
        press(program, "Button1")
        # Stopped only once Button1 has connected: a slower program (a
        # sanitizer build) would otherwise meet the stopped server already.
        wait_until(lambda: "issueview" in server.run(
            "sql", sql="SELECT user FROM information_schema.PROCESSLIST"),
            "the program's session on the server after Button1")
        server.run("pause")
        press(program, "Button2")
        box = program.wait_box()
        print(f"stopped server: {box.text!r}")
        check_server_box(program, box, None, (env["MARIADB_PASSWORD"],), FIRST_ROW)
        close_box(program, "Return")
        server.run("resume")
        press(program, "Button2")
        check_value_box(program, program.wait_box(), FIRST_ROW)
        close_box(program, "Escape")
        check(program.close() == 0, "exit status")
    finally:
        server.stop()


def node_source(env, node):
    return data_source(env[f"GALERA_NODE{node}_PORT"], env["GALERA_DATABASE"])


def scenario_galera_replicated(session, args):
    """A row written on node 1 is the value Button2 shows when the tool is
    connected to node 3."""
    cluster = Server(args.galera_cluster, args.galera_dir)
    env = cluster.env
    database = f"issueview_e2e_{os.getpid()}"
    value = f"written on node 1 by process {os.getpid()}"
    cluster.run("sql", "1", sql=f"CREATE DATABASE {database};"
                f"CREATE TABLE {database}.zorud21 (id INT PRIMARY KEY, ISSUE_DATA TEXT);"
                f"INSERT INTO {database}.zorud21 VALUES (1, '{value}');"
                f"GRANT SELECT ON {database}.* TO issueview@'%';")
    try:
        # A causal read on node 3: once it has the row, so has every later read there.
        check(value in cluster.run("sql", "3", sql="SET SESSION wsrep_sync_wait = 1;"
                                   f"SELECT ISSUE_DATA FROM {database}.zorud21"),
              "node 3 does not have the row written on node 1")
        deploy, odbc_env = deployment(
            session, args, "galera-replicated",
            {"issuesnode3": data_source(env["GALERA_NODE3_PORT"], database)},
            connections("issuesnode3", env["GALERA_USER"], env["GALERA_PASSWORD"]))
        program = Program(session, deploy, env_changes=odbc_env)
        program.show()
        show_value(program, value)
        shoot(session, args, "galera_odbc.replicated-value-box")
        check(program.close() == 0, "exit status")
    finally:
        cluster.run("sql", "1", sql=f"DROP DATABASE IF EXISTS {database}")


def scenario_galera_quorum_lost(session, args):
    """On node 3 of a cluster of its own the tool shows the value; started
    again (the data set of a run stays open), Button1 connects to node 3,
    then nodes 1 and 2 are killed: node 3 has lost its quorum, and Button2
    gives the server's words, never the old value."""
    cluster = Server.start_own(args.galera_cluster,
                               own_folder(args.galera_dir, "galera-e2e-quorum"))
    try:
        env = cluster.env
        sources = {"issuesnode3": node_source(env, 3)}
        connection_file = connections("issuesnode3", env["GALERA_USER"], env["GALERA_PASSWORD"])
        deploy, odbc_env = deployment(session, args, "galera-quorum", sources, connection_file)
        program = Program(session, deploy, env_changes=odbc_env)
        program.show()
        show_value(program, FIRST_ROW)
        check(program.close() == 0, "exit status")

        program = Program(session, deploy, env_changes=odbc_env)
        program.show()
        press(program, "Button1")
        wait_until(lambda: "issueview" in cluster.run(
            "sql", "3", sql="SELECT user FROM information_schema.PROCESSLIST"),
            "the program's session on node 3 after Button1")
        cluster.run("kill", "1", "2")
        # Node 3 sees the others vanish after Galera's suspect timeout.
        wait_until(lambda: "status=non-Primary" in cluster.run("facts").splitlines()[2],
                   "node 3 outside the primary component", 3 * WAIT)
        press(program, "Button2")
        box = program.wait_box()
        shoot(session, args, "galera_odbc.quorum_lost-error-box")
        check_server_box(program, box, "WSREP has not yet prepared node for application use",
                         (env["GALERA_PASSWORD"],), FIRST_ROW)
        close_box(program, "Return")
        check(program.close() == 0, "exit status")
    finally:
        cluster.stop()


# The MariaDB/MySQL driver: the login in the connection file, HostName one
# server, a socket or a list of them.

def native_connections(host_name, database, user, password):
    return ("[OracleConnection]\nDriverName=MySQL\n"
            f"HostName={host_name}\nDatabase={database}\nUser_Name={user}\nPassword={password}\n"
            "RowsetSize=20\nBlobSize=-1\nMySQL TransIsolation=ReadCommited\n")


def native_program(session, name, args, connection_file):
    """The program of a deployment copy whose connection file is
    `connection_file`, its window shown."""
    deploy = session.copy_deployment(args.deploy, name=name)
    with open(os.path.join(deploy, "dbxconnections.ini"), "w") as f:
        f.write(connection_file)
    program = Program(session, deploy)
    program.show()
    return program


def tcp_host(env):
    return f"{env['MARIADB_HOST']}:{env['MARIADB_PORT']}"


# Button1 then Button2 show the value: label, HostName and Database made of
# the server's facts, the value.
NATIVE_VALUE_ROWS = [
    ("host_port", lambda env: (tcp_host(env), env["MARIADB_DATABASE"]), FIRST_ROW),
    ("socket", lambda env: (env["MARIADB_SOCKET"], env["MARIADB_DATABASE"]), FIRST_ROW),
    # A host where nothing listens first: the next in the list serves.
    ("host_list", lambda env: (f"127.0.0.1:{closed_port()},{tcp_host(env)}",
                               env["MARIADB_DATABASE"]), FIRST_ROW),
    ("latin1", lambda env: (tcp_host(env), env["MARIADB_LATIN1_DATABASE"]), "Grüße aus LATIN1"),
]


def closed_port():
    """A port of 127.0.0.1 on which nothing listens."""
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def native_value_row(row):
    label, setup, value = row

    def scenario(session, args):
        env = single(args).env
        host_name, database = setup(env)
        program = native_program(session, f"native-{label}", args, native_connections(
            host_name, database, env["MARIADB_USER"], env["MARIADB_PASSWORD"]))
        show_value(program, value)
        check(program.close() == 0, "exit status")

    return scenario


# Faults that give their box with the server's or client library's words,
# twice: label, the button, HostName and Database made of the server's facts
# (the scenario's empty database given), whether the password is wrong, a
# part of the box's text.
NATIVE_FAILURE_ROWS = [
    ("refused_login", "Button1", lambda env, empty: (tcp_host(env), env["MARIADB_DATABASE"]),
     True, "Access denied for user 'issueview'@'127.0.0.1' (using password: YES)"),
    ("unknown_database", "Button1", lambda env, empty: (tcp_host(env), "issueview_none"), False,
     "Access denied for user 'issueview'@'%' to database 'issueview_none'"),
    ("host_not_resolved", "Button1",
     lambda env, empty: ("no-such-host.invalid", env["MARIADB_DATABASE"]), False,
     "Unknown server host 'no-such-host.invalid'"),
    ("nothing_listening", "Button1",
     lambda env, empty: (f"127.0.0.1:{closed_port()}", env["MARIADB_DATABASE"]), False,
     "Can't connect to server on '127.0.0.1'"),
    ("missing_table", "Button2", lambda env, empty: (tcp_host(env), empty), False,
     "Table '{empty}.zorud21' doesn't exist"),
]


def native_failure_row(row):
    label, button, setup, wrong_password, expected = row

    def scenario(session, args):
        server = single(args)
        env = server.env
        empty = f"issueview_e2e_{os.getpid()}"
        server.run("sql", sql=f"CREATE DATABASE {empty}; GRANT ALL ON {empty}.* TO issueview@'%';")
        try:
            host_name, database = setup(env, empty)
            password = ("WRONG" if wrong_password else "") + env["MARIADB_PASSWORD"]
            program = native_program(session, f"native-{label}", args, native_connections(
                host_name, database, env["MARIADB_USER"], password))
            if button == "Button2":
                press(program, "Button1")  # connects: no box
            for _ in range(2):
                press(program, button)
                check_server_box(program, program.wait_box(), expected.format(empty=empty),
                                 (env["MARIADB_PASSWORD"],), FIRST_ROW)
                close_box(program, "Return")
            check(program.close() == 0, "exit status")
        finally:
            server.run("sql", sql=f"DROP DATABASE IF EXISTS {empty}")

    return scenario


def scenario_native_server_restart(session, args):
    """The server stops between Button1 and Button2: an error box with the
    client library's words; started again, the next Button2 shows the value."""
    server = Server.start_own(args.mariadb_server,
                              own_folder(args.mariadb_dir, "mariadb-e2e-native-restart"))
    try:
        env = server.env
        program = native_program(session, "native-restart", args, native_connections(
            tcp_host(env), env["MARIADB_DATABASE"], env["MARIADB_USER"], env["MARIADB_PASSWORD"]))
        press(program, "Button1")
        wait_until(lambda: "issueview" in server.run(
            "sql", sql="SELECT user FROM information_schema.PROCESSLIST"),
            "the program's session on the server after Button1")
        server.run("pause")
        press(program, "Button2")
        box = program.wait_box()
        check_server_box(program, box, "Can't connect to server on '127.0.0.1'",
                         (env["MARIADB_PASSWORD"],), FIRST_ROW)
        close_box(program, "Return")
        server.run("resume")
        press(program, "Button2")
        check_value_box(program, program.wait_box(), FIRST_ROW)
        close_box(program, "Escape")
        check(program.close() == 0, "exit status")
    finally:
        server.stop()


# The box of a statement cancelled on a frozen server: the driver closed the
# connection, since the server did not take the KILL either.
CANCELLED_ON_FROZEN = ("Query execution was interrupted: the server did not answer, so the "
                       "connection was closed.")


@contextlib.contextmanager
def frozen_server_program(session, args, name):
    """A server of its own (freezing the shared one would hold up other
    tests), the program connected to it by Button1 through the MariaDB/MySQL
    driver; yields the program, a `freeze(on)` that stops or lets go the
    server, and the server. The server goes on and is removed at the end,
    whatever happened."""
    server = Server.start_own(args.mariadb_server,
                              own_folder(args.mariadb_dir, f"mariadb-e2e-{name}"))
    frozen = [False]

    def freeze(on):
        server.run("freeze" if on else "thaw")
        frozen[0] = on

    try:
        env = server.env
        program = native_program(session, name, args, native_connections(
            tcp_host(env), env["MARIADB_DATABASE"], env["MARIADB_USER"], env["MARIADB_PASSWORD"]))
        press(program, "Button1")
        wait_until(lambda: "issueview" in server.run(
            "sql", sql="SELECT user FROM information_schema.PROCESSLIST"),
            "the program's session on the server after Button1")
        yield program, freeze, server
    finally:
        if frozen[0]:
            freeze(False)
        server.stop()


def scenario_native_frozen_escape(session, args):
    """The server freezes (SIGSTOP) before Button2: the window waits, Escape
    2 s later cancels the statement and its box comes within 5 s; once the
    server goes on, the next Button2 shows the value."""
    with frozen_server_program(session, args, "native-frozen-escape") as (program, freeze, _):
        freeze(True)
        press(program, "Button2")
        time.sleep(2)  # what the user waits before pressing Escape
        check(program.other_windows() == [], "a window shown while the server is frozen")
        program.x.key("Escape")
        box = program.wait_box(timeout=5 * FACTOR)
        shoot(session, args, "mariadb_native.frozen_escape-cancel-box")
        check_error_box(program, box, CANCELLED_ON_FROZEN)
        close_box(program, "Return")
        freeze(False)
        press(program, "Button2")
        check_value_box(program, program.wait_box(), FIRST_ROW)
        close_box(program, "Escape")
        check(program.close() == 0, "exit status")


def scenario_native_frozen_close(session, args):
    """The server freezes before Button2; the window closed 2 s later ends
    the tool with status 0, the server still frozen."""
    with frozen_server_program(session, args, "native-frozen-close") as (program, freeze, _):
        freeze(True)
        press(program, "Button2")
        time.sleep(2)  # what the user waits before closing the window
        check(program.close() == 0, "exit status")


def scenario_native_cancel_waiting_on_a_lock(session, args):
    """Button2's statement waits for a table lock that another session holds:
    Escape 2 s later stops it on the server (KILL QUERY), whose own text is in
    the box; once the lock is gone the next Button2 shows the value."""
    with frozen_server_program(session, args, "native-cancel-lock") as (program, _, server):
        # The administrator's session holds the lock while it sleeps.
        holder = subprocess.Popen(
            [server.script, "sql", server.folder, server.env["MARIADB_DATABASE"]],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, text=True)
        try:
            holder.stdin.write("LOCK TABLES zorud21 WRITE; "
                               "SELECT 'issueview_lock_holder', SLEEP(600);\n")
            holder.stdin.close()
            processes = "SELECT state FROM information_schema.PROCESSLIST WHERE user = 'issueview'"
            wait_until(lambda: "issueview_lock_holder" in server.run(
                "sql", sql="SELECT info FROM information_schema.PROCESSLIST"),
                "the lock held by the administrator's session")
            press(program, "Button2")
            wait_until(lambda: "Waiting for table metadata lock" in server.run(
                "sql", sql=processes), "Button2's statement waiting for the lock")
            time.sleep(2)  # what the user waits before pressing Escape
            program.x.key("Escape")
            box = program.wait_box(timeout=5 * FACTOR)
            check_error_box(program, box, "Query execution was interrupted.")
            close_box(program, "Return")
        finally:
            holder.kill()
            holder.wait()
        server.run("sql", sql="SELECT CONCAT('KILL ', id) FROM information_schema.PROCESSLIST "
                   "WHERE info LIKE '%issueview_lock_holder%' AND id <> CONNECTION_ID() "
                   "INTO @kill; EXECUTE IMMEDIATE @kill;")
        press(program, "Button2")
        check_value_box(program, program.wait_box(), FIRST_ROW)
        close_box(program, "Escape")
        check(program.close() == 0, "exit status")


def scenario_galera_native_replicated(session, args):
    """A row written on node 1 is the value Button2 shows when the tool is
    connected to node 3 by the MariaDB/MySQL driver."""
    cluster = Server(args.galera_cluster, args.galera_dir)
    env = cluster.env
    database = f"issueview_e2e_native_{os.getpid()}"
    value = f"written on node 1 by process {os.getpid()}"
    cluster.run("sql", "1", sql=f"CREATE DATABASE {database};"
                f"CREATE TABLE {database}.zorud21 (id INT PRIMARY KEY, ISSUE_DATA TEXT);"
                f"INSERT INTO {database}.zorud21 VALUES (1, '{value}');"
                f"GRANT SELECT ON {database}.* TO issueview@'%';")
    try:
        check(value in cluster.run("sql", "3", sql="SET SESSION wsrep_sync_wait = 1;"
                                   f"SELECT ISSUE_DATA FROM {database}.zorud21"),
              "node 3 does not have the row written on node 1")
        program = native_program(session, "galera-native-replicated", args, native_connections(
            f"{env['GALERA_HOST']}:{env['GALERA_NODE3_PORT']}", database, env["GALERA_USER"],
            env["GALERA_PASSWORD"]))
        show_value(program, value)
        shoot(session, args, "galera_native.replicated-value-box")
        check(program.close() == 0, "exit status")
    finally:
        cluster.run("sql", "1", sql=f"DROP DATABASE IF EXISTS {database}")


def node_line(cluster, node):
    return cluster.run("facts").splitlines()[node - 1]


def scenario_galera_native_host_list(session, args):
    """On a cluster of its own, with HostName listing the three nodes: node 1
    stopped, Button1 and Button2 still show the value (node 2 serves); node 1
    back and the program started again, Button1 logs in to node 1; nodes 1
    and 2 killed, Button2 logs in to node 3, which has lost its quorum, and
    gives the server's words, never the old value."""
    cluster = Server.start_own(args.galera_cluster,
                               own_folder(args.galera_dir, "galera-e2e-native-list"))
    try:
        env = cluster.env
        connection_file = native_connections(env["GALERA_HOSTS"], env["GALERA_DATABASE"],
                                             env["GALERA_USER"], env["GALERA_PASSWORD"])
        cluster.run("stop-node", "1")
        wait_until(lambda: " stopped" in node_line(cluster, 1), "node 1 stopped")
        program = native_program(session, "galera-native-list", args, connection_file)
        show_value(program, FIRST_ROW)
        check(program.close() == 0, "exit status")

        # Started again (the data set of a run stays open), Button1 logs in
        # to node 1 again.
        cluster.run("start-node", "1")
        wait_until(lambda: "size=3" in node_line(cluster, 3), "node 1 back in the cluster",
                   3 * WAIT)
        program = native_program(session, "galera-native-list-2", args, connection_file)
        press(program, "Button1")
        wait_until(lambda: "issueview" in cluster.run(
            "sql", "1", sql="SELECT user FROM information_schema.PROCESSLIST"),
            "the program's session on node 1 after Button1")
        cluster.run("kill", "1", "2")
        wait_until(lambda: "status=non-Primary" in node_line(cluster, 3),
                   "node 3 outside the primary component", 3 * WAIT)
        press(program, "Button2")
        box = program.wait_box()
        shoot(session, args, "galera_native.quorum_lost-error-box")
        check_server_box(program, box, "WSREP has not yet prepared node for application use",
                         (env["GALERA_PASSWORD"],), FIRST_ROW)
        close_box(program, "Return")
        check(program.close() == 0, "exit status")
    finally:
        cluster.stop()


def scenario_native_password_copies(session, args):
    """Button1 and Button2 with a password in the connection file: a core of
    the live session holds no copy the program made (the driver keeps the
    password sealed for its next login and its cancel's login). The client
    library is reached through a stand-in that hands it the password in upper
    case (the account's), so its own copies are upper case and every
    lower-case copy is the program's."""
    run_e2e.skip_unless_cores(args)
    server = single(args)
    env = server.env
    password = "w" + secrets.token_hex(16)
    user = "issueview_wipe"
    server.run("sql", sql=f"CREATE USER IF NOT EXISTS {user}@'%';"
                          f"ALTER USER {user}@'%' IDENTIFIED BY '{password.upper()}';"
                          f"GRANT SELECT ON {env['MARIADB_DATABASE']}.* TO {user}@'%';")
    deploy = session.copy_deployment(args.deploy, name="native-password-copies")
    with open(os.path.join(deploy, "dbxconnections.ini"), "w") as f:
        f.write(native_connections(tcp_host(env), env["MARIADB_DATABASE"], user, password))
    drivers = os.path.join(deploy, "dbxdrivers.ini")
    with open(drivers) as f:
        text = f.read()
    check("libmariadb.so.3" in text, "the deployed dbxdrivers.ini names libmariadb.so.3")
    with open(drivers, "w") as f:
        f.write(text.replace("libmariadb.so.3", args.upper_password_client))
    program = Program(session, deploy)
    run_e2e.connect_and_show(program, FIRST_ROW)
    run_e2e.check_no_password_copy(session, program, password, password.upper())
    close_box(program, "Escape")
    check(program.close() == 0, "exit status")


SCENARIOS = {
    **{f"mariadb_native.values.{row[0]}": native_value_row(row) for row in NATIVE_VALUE_ROWS},
    **{f"mariadb_native.failures.{row[0]}": native_failure_row(row)
       for row in NATIVE_FAILURE_ROWS},
    "mariadb_native.server_restart": scenario_native_server_restart,
    "mariadb_native.password_copies": scenario_native_password_copies,
    "mariadb_native.frozen_escape": scenario_native_frozen_escape,
    "mariadb_native.frozen_close": scenario_native_frozen_close,
    "mariadb_native.cancel_waiting_on_a_lock": scenario_native_cancel_waiting_on_a_lock,
    "galera_native.replicated": scenario_galera_native_replicated,
    "galera_native.host_list_and_quorum": scenario_galera_native_host_list,
    **{f"mariadb_odbc.values.{row[0]}": value_row(row) for row in VALUE_ROWS},
    **{f"mariadb_odbc.failures.{row[0]}": failure_row(row) for row in FAILURE_ROWS},
    "mariadb_odbc.server_restart": scenario_server_restart,
    "galera_odbc.replicated": scenario_galera_replicated,
    "galera_odbc.quorum_lost": scenario_galera_quorum_lost,
}


def add_arguments(parser):
    parser.add_argument("--mariadb-dir", help="the shared MariaDB test server's folder")
    parser.add_argument("--mariadb-server", help="the MariaDB test server script")
    parser.add_argument("--galera-dir", help="the shared Galera test cluster's folder")
    parser.add_argument("--galera-cluster", help="the Galera test cluster script")
    parser.add_argument("--mariadb-odbc", help="MariaDB's ODBC driver library")
    parser.add_argument("--upper-password-client",
                        help="libmariadb's stand-in that logs in with the password in upper case")


if __name__ == "__main__":
    sys.exit(run_e2e.main(SCENARIOS, add_arguments))
