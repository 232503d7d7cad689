#!/usr/bin/env python3
"""Times the query command through the MariaDB/MySQL driver on the 1-row and
10-million-row databases, beside the least libmariadb program doing the same
work, in turns in one run, and prints the medians, the peak resident memory and the
ratios; beside them the same least program loaded as the query command must
be (the C++ runtime, the client library opened at run time), against which
the query command shows its own cost. Then the work of a press in a running
program: the query command and the least program each kept up in one process
(--rounds), their rounds in turns, the medians of a round and their ratio.
Used by bench/mariadb_run.sh."""

import argparse
import statistics
import subprocess

from pg_measure import in_turns, read_env, stored_login


def in_process(programs, env, rounds, warm_up=5):
    """Medians (seconds) of one round and the last output of each program
    of the dict, each started once with --rounds and kept up; after warm_up
    rounds each, the programs' rounds run in turns, the order rotating each
    round, one at a time, so the others wait while one works."""
    names = list(programs)
    started = {name: subprocess.Popen([argv[0], "--rounds"] + argv[1:], env=env, text=True,
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE)
               for name, argv in programs.items()}
    times = {name: [] for name in names}
    outputs = {}

    def one_round(name):
        process = started[name]
        process.stdin.write("\n")
        process.stdin.flush()
        line = process.stdout.readline().split()
        if len(line) != 2:
            raise SystemExit(f"{name} failed (exit status {process.wait()})")
        outputs[name] = line[1]
        return float(line[0])

    try:
        for name in names:
            for _ in range(warm_up):
                one_round(name)
        for round_ in range(rounds):
            shift = round_ % len(names)
            for name in names[shift:] + names[:shift]:
                times[name].append(one_round(name))
    finally:
        for process in started.values():
            process.stdin.close()
            process.wait()
    return {name: (statistics.median(times[name]), outputs[name]) for name in names}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True, help="mariadb_query_once")
    parser.add_argument("--floor", required=True, help="mariadb_floor")
    parser.add_argument("--floor-loaded", required=True, help="mariadb_floor_loaded")
    parser.add_argument("--env", required=True, help="the server's env file")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--rounds", type=int, default=300,
                        help="rounds of each program kept up in one process (0: none)")
    args = parser.parse_args()

    server = read_env(args.env)
    # The driver's login comes from the credentials file, the floor's from
    # the environment.
    config, env = stored_login(server["MARIADB_USER"], server["MARIADB_PASSWORD"])
    env.update(MARIADB_USER=server["MARIADB_USER"], MARIADB_PASSWORD=server["MARIADB_PASSWORD"])
    host, port = server["MARIADB_HOST"], server["MARIADB_PORT"]

    programs = {}
    for database in ("bench_1", "bench_10m"):
        programs[(database, "query command")] = [args.driver, f"{host}:{port}", database]
        programs[(database, "libmariadb floor")] = [args.floor, host, port, database]
        programs[(database, "floor, loaded")] = [args.floor_loaded, host, port, database]
    results = in_turns(programs, env, args.runs)
    for database in ("bench_1", "bench_10m"):
        shown = {results[(database, name)][2]
                 for name in ("query command", "libmariadb floor", "floor, loaded")}
        if len(shown) != 1:
            raise SystemExit(f"{database}: the programs disagree on the value's length: {shown}")

    print(f"{'database':<10} {'program':<17} {'median s':>9} {'peak MiB':>9}")
    for (database, name), (seconds, peak, _) in results.items():
        print(f"{database:<10} {name:<17} {seconds:9.4f} {peak / 1024:9.1f}")
    print()
    one, many = results[("bench_1", "query command")], results[("bench_10m", "query command")]
    ratios = [
        ("query command, 10M rows / 1 row, time", many[0] / one[0], "<= 1.2"),
        ("query command, 10M rows - 1 row, peak MiB", (many[1] - one[1]) / 1024, "<= 5"),
    ]
    for database in ("bench_1", "bench_10m"):
        command = results[(database, "query command")]
        floor = results[(database, "libmariadb floor")]
        ratios.append((f"{database}: query command / libmariadb floor, time",
                       command[0] / floor[0], "<= 1.15"))
        ratios.append((f"{database}: query command / libmariadb floor, peak memory",
                       command[1] / floor[1], ""))
        loaded = results[(database, "floor, loaded")]
        ratios.append((f"{database}: floor, loaded / libmariadb floor, time",
                       loaded[0] / floor[0], ""))
        ratios.append((f"{database}: query command / floor, loaded, time",
                       command[0] / loaded[0], ""))
    for label, value, goal in ratios:
        print(f"{label:<55} {value:8.2f}  {goal}")

    if args.rounds == 0:
        return
    # The work of a press in a running program: one process per program,
    # loaded once.
    kept_up = {}
    for database in ("bench_1", "bench_10m"):
        kept_up[(database, "query command")] = programs[(database, "query command")]
        kept_up[(database, "libmariadb floor")] = programs[(database, "libmariadb floor")]
        # The floor with the driver's session setting in each statement's
        # packet: what keeping the session read-only costs it.
        kept_up[(database, "floor, read-only")] = [args.floor, "--read-only", host, port,
                                                   database]
    rounds = in_process(kept_up, env, args.rounds)
    print()
    print(f"In one process each, {args.rounds} rounds in turns:")
    print(f"{'database':<10} {'program':<17} {'median ms':>10}")
    for (database, name), (seconds, _) in rounds.items():
        print(f"{database:<10} {name:<17} {seconds * 1000:10.3f}")
    for database in ("bench_1", "bench_10m"):
        command = rounds[(database, "query command")]
        floor = rounds[(database, "libmariadb floor")]
        read_only = rounds[(database, "floor, read-only")]
        if len({command[1], floor[1], read_only[1], results[(database, "query command")][2]}) != 1:
            raise SystemExit(f"{database}: the rounds disagree on the value's length")
        label = f"{database}: query command / libmariadb floor, a round"
        print(f"{label:<55} {command[0] / floor[0]:8.2f}  <= 1.15")
        label = f"{database}: query command / floor, read-only, a round"
        print(f"{label:<55} {command[0] / read_only[0]:8.2f}")


if __name__ == "__main__":
    main()
