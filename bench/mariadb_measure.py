#!/usr/bin/env python3
"""Times the query command through the MariaDB/MySQL driver on the 1-row and
10-million-row databases, beside the least libmariadb program doing the same
work, in turns in one run, and prints the medians, the peak resident memory and the
ratios; beside them the same least program loaded as the query command must
be (the C++ runtime, the client library opened at run time), against which
the query command shows its own cost. Used by bench/mariadb_run.sh."""

import argparse
import os
import tempfile

from pg_measure import in_turns


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True, help="mariadb_query_once")
    parser.add_argument("--floor", required=True, help="mariadb_floor")
    parser.add_argument("--floor-loaded", required=True, help="mariadb_floor_loaded")
    parser.add_argument("--env", required=True, help="the server's env file")
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()

    server = {}
    with open(args.env) as f:
        for line in f:
            name, _, value = line.strip().partition("=")
            server[name] = value
    # The driver's login comes from the credentials file, the floor's from
    # the environment.
    config = tempfile.TemporaryDirectory()
    os.makedirs(os.path.join(config.name, "issueview"))
    credentials = os.path.join(config.name, "issueview", "credentials")
    with open(os.open(credentials, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write(f"User_Name={server['MARIADB_USER']}\nPassword={server['MARIADB_PASSWORD']}\n")
    env = dict(os.environ, MARIADB_USER=server["MARIADB_USER"],
               MARIADB_PASSWORD=server["MARIADB_PASSWORD"], XDG_CONFIG_HOME=config.name)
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


if __name__ == "__main__":
    main()
