#!/usr/bin/env python3
"""Times the query command through the PostgreSQL driver on the 1-row and
10-million-row databases, beside the least possible libpq program doing the
same work and beside psql reading the first row, in one run, and prints the
medians, the peak resident memory and the ratios. Used by bench/pg_run.sh."""

import argparse
import os
import statistics
import subprocess
import tempfile
import time


def measure(argv, env, runs):
    """Median wall seconds and largest peak RSS (KiB) of `runs` runs of argv.
    The peak comes from GNU time, whose small child is what execs the program:
    a child forked from this interpreter would carry the interpreter's own
    high-water mark across the exec."""
    times, peaks = [], []
    with tempfile.NamedTemporaryFile("r") as peak_file:
        for _ in range(runs):
            start = time.perf_counter()
            subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak_file.name] + argv, env=env,
                           stdout=subprocess.DEVNULL, check=True)
            times.append(time.perf_counter() - start)
            peak_file.seek(0)
            peaks.append(int(peak_file.read().split()[-1]))
    return statistics.median(times), max(peaks)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True, help="pg_query_once")
    parser.add_argument("--libpq", required=True, help="pg_libpq_once")
    parser.add_argument("--psql", default="psql")
    parser.add_argument("--env", required=True, help="the server's env file")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--whole-runs", type=int, default=3,
                        help="runs of the whole-result program (seconds each on 10M rows)")
    args = parser.parse_args()

    server = {}
    with open(args.env) as f:
        for line in f:
            name, _, value = line.strip().partition("=")
            server[name] = value
    env = dict(os.environ, **{k: v for k, v in server.items() if k.startswith("PG")})
    base = f"host={server['PGHOST']} port={server['PGPORT']}"

    results = {}
    for database in ("bench_1", "bench_10m"):
        conninfo = f"{base} dbname={database}"
        programs = {
            "query command": [args.driver, conninfo],
            "libpq floor": [args.libpq, conninfo],
            "psql first row": [args.psql, "-X", "-A", "-t", "-d", conninfo, "-c",
                               "select * from zorud21 limit 1"],
        }
        for name, argv in programs.items():
            results[(database, name)] = measure(argv, env, args.runs)
        results[(database, "whole result")] = measure([args.libpq, "--whole", conninfo], env,
                                                      args.whole_runs)

    print(f"{'database':<10} {'program':<15} {'median s':>9} {'peak MiB':>9}")
    for (database, name), (seconds, peak) in results.items():
        print(f"{database:<10} {name:<15} {seconds:9.4f} {peak / 1024:9.1f}")
    print()
    one, many = results[("bench_1", "query command")], results[("bench_10m", "query command")]
    ratios = [
        ("query command, 10M rows / 1 row, time", many[0] / one[0], "<= 1.2"),
        ("query command, 10M rows - 1 row, peak MiB", (many[1] - one[1]) / 1024, "<= 5"),
    ]
    for database in ("bench_1", "bench_10m"):
        command = results[(database, "query command")]
        floor = results[(database, "libpq floor")]
        psql = results[(database, "psql first row")]
        ratios.append((f"{database}: query command / libpq floor, time", command[0] / floor[0],
                       "<= 1.5"))
        ratios.append((f"{database}: query command / libpq floor, peak memory",
                       command[1] / floor[1], ""))
        ratios.append((f"{database}: query command / psql first row, time", command[0] / psql[0],
                       ""))
        whole = results[(database, "whole result")]
        ratios.append((f"{database}: whole result / query command, time", whole[0] / command[0],
                       ""))
        ratios.append((f"{database}: whole result - query command, peak MiB",
                       (whole[1] - command[1]) / 1024, ""))
    for label, value, goal in ratios:
        print(f"{label:<55} {value:8.2f}  {goal}")


if __name__ == "__main__":
    main()
