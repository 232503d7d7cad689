#!/usr/bin/env python3
"""The query command through the ODBC driver against the native PostgreSQL
driver and the least ODBC program, on the databases bench_1 and
bench_10000000 of the server that odbc_run.sh started (PGHOST, PGPORT,
PGUSER, PGPASSWORD in the environment). Each program runs as a process of
its own, in turns; times are medians of the runs, peak memory the largest
resident set of a run as the program reads it (VmHWM). Prints the table and the ratios."""

import argparse
import os
import statistics
import subprocess
import time

SIZES = [("1 row", "bench_1"), ("10M rows", "bench_10000000")]


def odbc_string(database, cursor=True):
    """psqlODBC's connection string; `cursor`: a server cursor fetching 20 rows
    at a time, else psqlODBC's default of reading the whole result."""
    return ("DRIVER={PostgreSQL Unicode};Servername=%s;Port=%s;Database=%s;BoolsAsChar=0;%s"
            % (os.environ["PGHOST"], os.environ["PGPORT"], database,
               "UseDeclareFetch=1;Fetch=20" if cursor else "UseDeclareFetch=0"))


def programs(build, database):
    deploy = os.path.join(build, "deploy")
    once = os.path.join(build, "bench", "odbc_query_once")
    found = {
        "ODBC driver": [once, "ODBC", os.path.join(deploy, "libdbxodbc.so"), "getSQLDriverODBC",
                        "libodbc.so.2", odbc_string(database)],
        "least ODBC program": [os.path.join(build, "bench", "odbc_floor"), odbc_string(database)],
    }
    native = os.path.join(deploy, "libdbxpg.so")
    if os.path.exists(native):
        found["native PostgreSQL driver"] = [
            once, "PostgreSQL", native, "getSQLDriverPOSTGRESQL", "libpq.so.5",
            "host=%s port=%s dbname=%s" % (os.environ["PGHOST"], os.environ["PGPORT"], database)]
    return found


def run_once(command, env):
    """Wall seconds, peak resident memory in MB (as the program reports its
    own VmHWM) and value length of one run."""
    start = time.perf_counter()
    done = subprocess.run(command, env=env, capture_output=True)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        raise SystemExit(f"{command[0]} failed: {done.stderr.decode(errors='replace')}")
    length, peak_kb = done.stdout.decode().split()
    return seconds, int(peak_kb) / 1024.0, int(length)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--whole", action="store_true",
                        help="also one run without the server cursor on 10M rows")
    args = parser.parse_args()
    env = dict(os.environ, IV_BENCH_USER=os.environ["PGUSER"],
               IV_BENCH_PASSWORD=os.environ["PGPASSWORD"])
    results = {}
    for size, database in SIZES:
        found = programs(args.build, database)
        for name, command in found.items():
            run_once(command, env)  # warm-up
        samples = {name: [] for name in found}
        for _ in range(args.runs):
            for name, command in found.items():
                samples[name].append(run_once(command, env))
        for name, runs in samples.items():
            results[(name, size)] = (statistics.median(r[0] for r in runs) * 1000,
                                     max(r[1] for r in runs), runs[0][2])

    if args.whole:
        command = programs(args.build, "bench_10000000")["ODBC driver"][:-1]
        ms, mb, length = run_once(command + [odbc_string("bench_10000000", cursor=False)], env)
        results[("ODBC, whole result", "10M rows")] = (ms * 1000, mb, length)

    print(f"{'program':28} {'table':9} {'time ms':>9} {'peak MB':>8} {'value bytes':>11}")
    for (name, size), (ms, mb, length) in results.items():
        print(f"{name:28} {size:9} {ms:9.1f} {mb:8.1f} {length:11}")
    print()

    def ratio(a, b, what):
        if a not in results or b not in results:
            return
        ta, ma, _ = results[a]
        tb, mb, _ = results[b]
        print(f"{what:62} time {ta / tb:5.2f}x  memory {ma / mb:5.2f}x")

    for size, _ in SIZES:
        ratio(("ODBC driver", size), ("native PostgreSQL driver", size),
              f"ODBC driver / native PostgreSQL driver, {size}")
        ratio(("ODBC driver", size), ("least ODBC program", size),
              f"ODBC driver / least ODBC program, {size}")
    ratio(("ODBC driver", "10M rows"), ("ODBC driver", "1 row"), "ODBC driver, 10M rows / 1 row")
    ratio(("ODBC, whole result", "10M rows"), ("ODBC driver", "10M rows"),
          "ODBC driver without / with the server cursor, 10M rows")
    goal = [results[("ODBC driver", s)][0] / results[("native PostgreSQL driver", s)][0]
            for s, _ in SIZES if ("native PostgreSQL driver", s) in results]
    if goal:
        print("goal (ODBC driver at most 1.5x the native driver in time): "
              + ("met" if max(goal) <= 1.5 else "NOT met"))


if __name__ == "__main__":
    main()
