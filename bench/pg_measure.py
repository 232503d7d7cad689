#!/usr/bin/env python3
"""Times the query command through the PostgreSQL driver beside the least
libpq program doing the same work, in one run: each group of programs runs
in turns, the order rotating each round, so the machine's state is the same
for all. Prints the medians of wall time and of peak resident memory, the
ratios and their goals: 1 row with a trust login and with a password, 10 M
rows against 1 row, bytea values of 64 MiB, 512 MiB and 1 GiB, and the 1 GiB
value under an address-space limit in which libpq cannot hold it. Used by
bench/pg_run.sh."""

import argparse
import os
import resource
import statistics
import subprocess
import tempfile
import time

# The most a bytea in a row the server sends can hold: 1 GiB less 64 bytes.
GIB_VALUE = 2**30 - 64
# libpq's failure when it cannot hold a row.
LIBPQ_OUT_OF_MEMORY = "out of memory for query result"
# The goals of each bytea value against the least libpq program.
TIME_GOAL = 1.15
MEMORY_GOAL = 1.1


def read_env(path):
    """The NAME=value lines of a test server's env file, as a dict."""
    values = {}
    with open(path) as f:
        for line in f:
            name, _, value = line.strip().partition("=")
            values[name] = value
    return values


def stored_login(user, password):
    """A configuration folder of the run's own whose credentials file holds
    the login, as the stored profile reads it: (the folder, which lasts as
    long as it is held, and the environment that points at it)."""
    config = tempfile.TemporaryDirectory()
    os.makedirs(os.path.join(config.name, "issueview"))
    credentials = os.path.join(config.name, "issueview", "credentials")
    with open(os.open(credentials, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write(f"User_Name={user}\nPassword={password}\n")
    return config, dict(os.environ, XDG_CONFIG_HOME=config.name)


def run_once(argv, env, address_space_mb=0):
    """(wall seconds, peak RSS in KiB, first line of output, exit status) of
    one run. The peak comes from GNU time, whose small child is what execs
    the program: a child forked from this interpreter would carry the
    interpreter's own high-water mark across the exec. The limit is set only
    when asked for: a preexec function makes the interpreter fork itself in
    full, which costs more than many a program measured."""

    def limit():
        if address_space_mb:
            size = address_space_mb * 2**20
            resource.setrlimit(resource.RLIMIT_AS, (size, size))

    with tempfile.NamedTemporaryFile("r") as peak_file:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-q", "-f", "%M", "-o", peak_file.name] + argv,
                              env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              text=True, preexec_fn=limit if address_space_mb else None)
        seconds = time.perf_counter() - start
        peak_file.seek(0)
        words = peak_file.read().split()
    peak = int(words[-1]) if words and words[-1].isdigit() else 0
    lines = done.stdout.strip().splitlines()
    return seconds, peak, lines[-1] if lines else "", done.returncode


def in_turns(programs, env, runs):
    """Medians (seconds, peak KiB) and the last output of each program of
    the dict, after one warm-up run each, the programs run in turns."""
    names = list(programs)
    for name in names:
        run_once(programs[name], env)
    times = {name: [] for name in names}
    peaks = {name: [] for name in names}
    outputs = {}
    for round_ in range(runs):
        shift = round_ % len(names)
        for name in names[shift:] + names[:shift]:
            seconds, peak, output, status = run_once(programs[name], env)
            if status != 0:
                raise SystemExit(f"{name} failed: {output}")
            times[name].append(seconds)
            peaks[name].append(peak)
            outputs[name] = output
    return {name: (statistics.median(times[name]), statistics.median(peaks[name]),
                   outputs[name]) for name in names}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True, help="pg_query_once")
    parser.add_argument("--libpq", required=True, help="pg_libpq_once")
    parser.add_argument("--psql", default="psql")
    parser.add_argument("--env", required=True, help="the server's env file")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--bytea-runs", type=int, default=5)
    parser.add_argument("--whole-runs", type=int, default=3,
                        help="runs of the whole-result program (seconds each on 10M rows)")
    parser.add_argument("--as-limit-mb", type=int, default=1500,
                        help="address-space limit of the 1 GiB run that must not fit (0: none)")
    parser.add_argument("--no-bytea", action="store_true")
    args = parser.parse_args()

    server = read_env(args.env)
    env = dict(os.environ, **{k: v for k, v in server.items() if k.startswith("PG")})
    password = f"host={server['PGHOST']} port={server['PGPORT']}"
    trust = f"host={server['PG_SOCKET_DIR']} port={server['PGPORT']} user=pgadmin"

    def pair(conninfo):
        return {"query command": [args.driver, conninfo], "least libpq": [args.libpq, conninfo]}

    table = []  # (case, program, seconds, peak KiB, output)
    goals = []  # (label, value, limit, met)

    def add(case, results):
        for program, (seconds, peak, output) in results.items():
            table.append((case, program, seconds, peak, output))

    def ratio_goal(label, value, limit):
        goals.append((label, f"{value:.2f}", f"<= {limit}", value <= limit))

    rows = {}
    for login, base in (("trust", trust), ("password", password)):
        rows.update({f"1 row, {login}: {k}": v for k, v in pair(f"{base} dbname=bench_1").items()})
    rows.update({f"10M rows, password: {k}": v
                 for k, v in pair(f"{password} dbname=bench_10m").items()})
    rows["10M rows, password: psql first row"] = [
        args.psql, "-X", "-A", "-t", "-d", f"{password} dbname=bench_10m", "-c",
        "select * from zorud21 limit 1"]
    results = in_turns(rows, env, args.runs)
    for name, result in results.items():
        case, _, program = name.partition(": ")
        add(case, {program: result})
    for login in ("trust", "password"):
        command = results[f"1 row, {login}: query command"]
        least = results[f"1 row, {login}: least libpq"]
        ratio_goal(f"1 row, {login} login: query command / least libpq, time",
                   command[0] / least[0], 1.1)
    one = results["1 row, password: query command"]
    many = results["10M rows, password: query command"]
    ratio_goal("query command, 10M rows / 1 row, time", many[0] / one[0], 1.2)
    ratio_goal("query command, 10M rows - 1 row, peak MiB", (many[1] - one[1]) / 1024, 5)

    if args.whole_runs > 0:
        for database in ("bench_1", "bench_10m"):
            whole = in_turns({"whole result": [args.libpq, "--whole",
                                               f"{password} dbname={database}"]},
                             env, args.whole_runs)
            add(f"{database}, password", whole)

    if not args.no_bytea:
        gib = f"{password} dbname=bench_bytea_1g"
        for size, database in (("64 MiB", "bench_bytea_64m"), ("512 MiB", "bench_bytea_512m"),
                               ("1 GiB - 64 B", "bench_bytea_1g")):
            case = f"bytea {size}, password"
            result = in_turns(pair(f"{password} dbname={database}"), env, args.bytea_runs)
            add(case, result)
            command, least = result["query command"], result["least libpq"]
            ratio_goal(f"bytea {size}: query command / least libpq, time",
                       command[0] / least[0], TIME_GOAL)
            ratio_goal(f"bytea {size}: query command / least libpq, peak memory",
                       command[1] / least[1], MEMORY_GOAL)
        shown = result["query command"][2]
        goals.append(("bytea 1 GiB - 64 B: the value the box shows, bytes", shown,
                      str(GIB_VALUE), shown == str(GIB_VALUE)))
        if args.as_limit_mb:
            # The command holds no copy of the value: where libpq cannot take
            # the row, libpq's own words are the command's failure.
            seconds, peak, output, status = run_once([args.driver, gib], env, args.as_limit_mb)
            table.append((f"bytea 1 GiB - 64 B, {args.as_limit_mb} MiB address space",
                          "query command", seconds, peak, output))
            goals.append((f"bytea 1 GiB - 64 B under {args.as_limit_mb} MiB of address space",
                          output[:30], LIBPQ_OUT_OF_MEMORY,
                          status == 1 and LIBPQ_OUT_OF_MEMORY in output))

    print(f"{'case':<40} {'program':<20} {'median s':>9} {'peak MiB':>9}  output")
    for case, program, seconds, peak, output in table:
        print(f"{case:<40} {program:<20} {seconds:9.4f} {peak / 1024:9.1f}  {output}")
    print()
    for label, value, limit, met in goals:
        print(f"{label:<62} {value:>14}  {limit:<16} {'met' if met else 'MISSED'}")


if __name__ == "__main__":
    main()
