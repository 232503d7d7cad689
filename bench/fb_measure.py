#!/usr/bin/env python3
"""Times the query command through the Firebird driver on the 1-row,
100,000-row and 10-million-row databases, beside the least libfbclient program doing the
same work, in turns in one run, and prints the medians, the peak resident
memory and the ratios with their goals; on the test server (--mode server)
or with the files opened embedded (--mode embedded). Without --driver (a
tree without the driver) the floor alone. Used by bench/fb_run.sh."""

import argparse
import os

from pg_measure import in_turns, read_env, stored_login

DATABASES = ("bench_1", "bench_100k", "bench_10m")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", help="fb_query_once")
    parser.add_argument("--floor", required=True, help="fb_floor")
    parser.add_argument("--env", required=True, help="the server's env file")
    parser.add_argument("--data", required=True, help="the folder of the database files")
    parser.add_argument("--mode", choices=("server", "embedded"), required=True)
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()

    server = read_env(args.env)
    # The driver's login comes from the credentials file, the floor's from
    # the environment; embedded, the engine takes the user name as given.
    config, env = stored_login(server["FB_USER"], server["FB_PASSWORD"])
    env.update(FB_USER=server["FB_USER"], FB_PASSWORD=server["FB_PASSWORD"])

    def name_of(database):
        path = os.path.join(os.path.abspath(args.data), database + ".fdb")
        if args.mode == "embedded":
            return path
        return f"{server['FB_HOST']}/{server['FB_PORT']}:{path}"

    programs = {}
    for database in DATABASES:
        if args.driver:
            programs[(database, "query command")] = [args.driver, name_of(database)]
        programs[(database, "libfbclient floor")] = [args.floor, name_of(database)]
    results = in_turns(programs, env, args.runs)
    for database in DATABASES:
        shown = {output for (db, _), (_, _, output) in results.items() if db == database}
        if len(shown) != 1:
            raise SystemExit(f"{database}: the programs disagree on the value's length: {shown}")

    print(f"Firebird, {args.mode}, {args.runs} runs each")
    print(f"{'database':<10} {'program':<18} {'median s':>9} {'peak MiB':>9}")
    for (database, name), (seconds, peak, _) in results.items():
        print(f"{database:<10} {name:<18} {seconds:9.4f} {peak / 1024:9.1f}")
    print()
    ratios = []
    for name in ("query command", "libfbclient floor"):
        if (DATABASES[0], name) not in results:
            continue
        one, many = results[("bench_1", name)], results[("bench_10m", name)]
        ratios.append((f"{name}, 10M rows / 1 row, time", many[0] / one[0], "<= 1.05"))
        ratios.append((f"{name}, 10M rows - 1 row, peak MiB", (many[1] - one[1]) / 1024, "<= 1"))
        # The client library's first fetch brings a batch of rows: past
        # that, the table's size costs nothing.
        some = results[("bench_100k", name)]
        ratios.append((f"{name}, 10M rows / 100k rows, time", many[0] / some[0], ""))
        ratios.append((f"{name}, 10M rows - 100k rows, peak MiB", (many[1] - some[1]) / 1024, ""))
    if args.driver:
        for database in DATABASES:
            command = results[(database, "query command")]
            floor = results[(database, "libfbclient floor")]
            ratios.append((f"{database}: query command / libfbclient floor, time",
                           command[0] / floor[0], "<= 1.15"))
            ratios.append((f"{database}: query command / libfbclient floor, peak memory",
                           command[1] / floor[1], "<= 1.15"))
    for label, value, goal in ratios:
        print(f"{label:<58} {value:8.2f}  {goal}")
    print()


if __name__ == "__main__":
    main()
