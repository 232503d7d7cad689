#!/usr/bin/env python3
"""The query command of the Windows build beside the least program of each
engine, both under wine, run alternately in one run: the median wall time of
each over RUNS process runs and their ratio. Started by bench/windows_run.sh.

    windows_measure.py --wine64 WINE64 --deploy DIR --pg-env FILE --mariadb-env FILE [--runs N]
"""

import argparse
import os
import statistics
import subprocess
import sys
import time


def read_env(path):
    values = {}
    with open(path) as f:
        for line in f:
            name, _, value = line.strip().partition("=")
            values[name] = value
    return values


def timed(argv, env):
    """Seconds of one run; fails unless it printed a length."""
    start = time.perf_counter()
    done = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=300)
    seconds = time.perf_counter() - start
    if done.returncode != 0 or not done.stdout.strip().isdigit():
        sys.exit(f"{' '.join(argv)}: status {done.returncode}: {done.stdout}{done.stderr}")
    return seconds, int(done.stdout.strip())


def main():
    parser = argparse.ArgumentParser()
    for option in ("--wine64", "--deploy", "--pg-env", "--mariadb-env"):
        parser.add_argument(option, required=True)
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    pg = read_env(args.pg_env)
    maria = read_env(args.mariadb_env)
    env = dict(os.environ, WINEDEBUG="-all", WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d",
               PGUSER=pg["PGUSER"], PGPASSWORD=pg["PGPASSWORD"],
               MARIADB_USER=maria["MARIADB_USER"], MARIADB_PASSWORD=maria["MARIADB_PASSWORD"])
    program = lambda name: os.path.join(args.deploy, name)
    pg_info = (f"host={pg['PGHOST']} port={pg['PGPORT']} dbname={pg['PGDATABASE']} "
               f"user={pg['PGUSER']} password={pg['PGPASSWORD']}")
    # Each case: label, the login of the stored profile (on Windows a generic
    # credential of the Credential Manager), the query command, the least
    # program.
    cases = [
        ("SQLite, demo.db", ("", ""), [program("query_once.exe"), program("demo.db")],
         [program("least_query.exe"), program("demo.db")]),
        ("PostgreSQL, 1 row", (pg["PGUSER"], pg["PGPASSWORD"]), [program("pg_query_once.exe"), pg_info],
         [program("pg_libpq_once.exe"), pg_info]),
        ("MariaDB, 1 row", (maria["MARIADB_USER"], maria["MARIADB_PASSWORD"]), [program("mariadb_query_once.exe"),
                            f"{maria['MARIADB_HOST']}:{maria['MARIADB_PORT']}",
                            maria["MARIADB_DATABASE"]],
         [program("mariadb_floor.exe"), maria["MARIADB_HOST"], maria["MARIADB_PORT"],
          maria["MARIADB_DATABASE"]]),
    ]
    # A wine server that stays up between the runs, as on a desktop where
    # wine is already running: the programs' own start is measured, not
    # wine's.
    server = subprocess.Popen([os.path.join(os.path.dirname(args.wine64), "wineserver"), "-f",
                               "-p"], env=env)
    try:
        print(f"| case | query command | least program | time ratio |  ({args.runs} runs each)")
        print("|---|---|---|---|")
        for label, (user, password), command, least in cases:
            subprocess.run([args.wine64, program("store_credential.exe"), user, password],
                           env=env, check=True, timeout=120)
            times = {"command": [], "least": []}
            lengths = set()
            timed([args.wine64, *command], env)  # warms the files' cache
            for _ in range(args.runs):
                for key, argv in (("command", command), ("least", least)):
                    seconds, length = timed([args.wine64, *argv], env)
                    times[key].append(seconds)
                    lengths.add(length)
            if len(lengths) != 1:
                sys.exit(f"{label}: the two programs read values of lengths {sorted(lengths)}")
            command_s = statistics.median(times["command"])
            least_s = statistics.median(times["least"])
            print(f"| {label} | {command_s * 1000:.0f} ms | {least_s * 1000:.0f} ms | "
                  f"{command_s / least_s:.2f} |")
    finally:
        subprocess.run([os.path.join(os.path.dirname(args.wine64), "wineserver"), "-k"], env=env)
        server.wait()


if __name__ == "__main__":
    main()
