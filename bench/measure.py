#!/usr/bin/env python3
"""Measures the query command against the sqlite3 shell on the benchmark files
and prints one table: times are medians, peak memory is the maximum resident
set size of one process."""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# Case name, file, the shell's statement. For the BLOB the shell writes the
# value's bytes out with its writefile() function.
CASES = [
    ("1 row", "rows_1.db", "select * from zorud21 limit 1"),
    ("10M rows", "rows_10m.db", "select * from zorud21 limit 1"),
    ("64 MB BLOB", "blob_64mb.db",
     "select writefile('/dev/null', ISSUE_DATA) from zorud21 limit 1"),
    ("512 MB BLOB", "blob_512mb.db",
     "select writefile('/dev/null', ISSUE_DATA) from zorud21 limit 1"),
]
BLOBS = ("64 MB BLOB", "512 MB BLOB")
# The goals against the least program on each BLOB.
TIME_GOAL = 1.15
MEMORY_GOAL = 1.1


def bench_medians(bench_bin, files, repetitions, min_time):
    """The median entries of the benchmark report by (family, file stem), their
    real time in ms under "ms"."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        out_path = out.name
    try:
        subprocess.run([bench_bin, f"--benchmark_repetitions={repetitions}",
                        "--benchmark_report_aggregates_only=true",
                        f"--benchmark_min_time={min_time}",
                        f"--benchmark_out={out_path}", "--benchmark_out_format=json", *files],
                       check=True, stdout=subprocess.DEVNULL)
        with open(out_path) as f:
            report = json.load(f)
    finally:
        os.unlink(out_path)
    medians = {}
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for entry in report["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        family, stem = entry["run_name"].split("/")[:2]
        entry["ms"] = entry["real_time"] * scale[entry["time_unit"]]
        medians[(family, stem)] = entry
    return medians


def process_median_ms(command, runs):
    """Median wall time in ms of `command` run as a process, its output dropped."""
    if shutil.which("hyperfine"):
        with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
            out_path = out.name
        try:
            subprocess.run(["hyperfine", "--warmup", "2", "--runs", str(runs), "-N",
                            "--export-json", out_path, "--output=null",
                            subprocess.list2cmdline(command)],
                           check=True, stdout=subprocess.DEVNULL)
            with open(out_path) as f:
                return json.load(f)["results"][0]["median"] * 1e3
        finally:
            os.unlink(out_path)
    for _ in range(2):  # warm-up: page cache, loader
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        times.append((time.perf_counter() - start) * 1e3)
    return statistics.median(times)


def peak_rss_kb(command):
    """Maximum resident set size in KB of one run of `command`."""
    if os.path.exists("/usr/bin/time"):
        result = subprocess.run(["/usr/bin/time", "-f", "%M", *command], check=True,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        return int(result.stderr.strip().splitlines()[-1])
    # A fresh interpreter per run: RUSAGE_CHILDREN keeps the maximum over all
    # children waited for, so only this one child may count.
    probe = ("import resource, subprocess, sys; "
             "subprocess.run(sys.argv[1:], check=True, stdout=subprocess.DEVNULL); "
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    result = subprocess.run([sys.executable, "-c", probe, *command], check=True,
                            stdout=subprocess.PIPE, text=True)
    return int(result.stdout.strip())


def median_rss_kb(command, runs=3):
    return statistics.median(peak_rss_kb(command) for _ in range(runs))


def side_by_side(first, second, runs):
    """Median wall times in ms and median peak RSS in KB of two commands, run
    alternately in the same minute so that the machine's state is the same
    for both: (first_ms, second_ms, first_kb, second_kb)."""
    for command in (first, second):  # warm-up: page cache, loader
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    times = ([], [])
    rss = ([], [])
    for i in range(runs):
        # Alternate which one goes first, so neither always follows the other.
        order = (0, 1) if i % 2 == 0 else (1, 0)
        for which in order:
            command = (first, second)[which]
            start = time.perf_counter()
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
            times[which].append((time.perf_counter() - start) * 1e3)
        if i < 5:
            for which in order:
                rss[which].append(peak_rss_kb((first, second)[which]))
    return (statistics.median(times[0]), statistics.median(times[1]),
            statistics.median(rss[0]), statistics.median(rss[1]))


def print_least(args):
    """The query command (query_once) beside the least possible program doing
    the same work (least_query), per file, with the ratios and the goals on
    the BLOB."""
    print("query command beside the least possible program (SQLite alone: prepare and step,")
    print("reset; prepare and step, the column where SQLite holds it), both as processes, run")
    print("alternately:")
    print()
    header = ("case", "query_once ms", "least ms", "time ratio", "query_once RSS MB",
              "least RSS MB", "memory ratio")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---" for _ in header) + "|")
    ratios = {}
    for name, file, _ in CASES:
        path = os.path.join(args.data, file)
        once_ms, least_ms, once_kb, least_kb = side_by_side(
            [args.once, path], [args.least, path], args.runs)
        ratios[name] = (once_ms / least_ms, once_kb / least_kb)
        print(f"| {name} | {once_ms:.2f} | {least_ms:.2f} | {once_ms / least_ms:.2f} "
              f"| {once_kb / 1024:.1f} | {least_kb / 1024:.1f} | {once_kb / least_kb:.2f} |")
    print()
    met = True
    for name in BLOBS:
        time_ratio, memory_ratio = ratios[name]
        print(f"goal: {name} time <= {TIME_GOAL}x the least program ....... "
              f"{'met' if time_ratio <= TIME_GOAL else 'MISSED'} ({time_ratio:.2f}x)")
        print(f"goal: {name} peak memory <= {MEMORY_GOAL}x the least program  "
              f"{'met' if memory_ratio <= MEMORY_GOAL else 'MISSED'} ({memory_ratio:.2f}x)")
        met = met and time_ratio <= TIME_GOAL and memory_ratio <= MEMORY_GOAL
    return met


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bench", required=True, help="the query_bench program")
    parser.add_argument("--once", required=True, help="the query_once program")
    parser.add_argument("--data", required=True, help="folder of the database files")
    parser.add_argument("--least", required=True, help="the least_query program")
    parser.add_argument("--least-only", action="store_true",
                        help="only the side-by-side ratios against least_query")
    parser.add_argument("--sqlite3", default="sqlite3", help="the sqlite3 shell")
    parser.add_argument("--runs", type=int, default=15, help="process runs per median")
    parser.add_argument("--repetitions", type=int, default=10,
                        help="benchmark repetitions per median")
    parser.add_argument("--min-time", default="0.5", help="benchmark seconds per repetition")
    args = parser.parse_args()
    if args.least_only:
        print_least(args)
        return 0

    files = [os.path.join(args.data, file) for _, file, _ in CASES]
    medians = bench_medians(args.bench, files, args.repetitions, args.min_time)

    rows = []
    for name, file, statement in CASES:
        path = os.path.join(args.data, file)
        shell = [args.sqlite3, "-readonly", path, statement]
        once = [args.once, path]
        stem = os.path.splitext(file)[0]
        rows.append({
            "case": name,
            "query": medians[("QueryCommand", stem)]["ms"],
            "floor": medians[("SqliteRead", stem)]["ms"],
            "steps": medians[("QuerySteps", stem)],
            "once": process_median_ms(once, args.runs),
            "shell": process_median_ms(shell, args.runs),
            "query_rss": median_rss_kb(once),
            "shell_rss": median_rss_kb(shell),
        })

    header = ("case", "query cmd ms", "query_once ms", "shell ms", "ratio", "ratio proc",
              "query RSS MB", "shell RSS MB")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---" for _ in header) + "|")
    for r in rows:
        print(f"| {r['case']} | {r['query']:.3f} | {r['once']:.2f} | {r['shell']:.2f} "
              f"| {r['query'] / r['shell']:.2f} | {r['once'] / r['shell']:.2f} "
              f"| {r['query_rss'] / 1024:.1f} | {r['shell_rss'] / 1024:.1f} |")
    print()
    print("query cmd: median of the in-process benchmark (one whole command per iteration);")
    print("query_once, shell: median wall time of one process; ratio = query cmd / shell,")
    print("ratio proc = query_once / shell; RSS: maximum resident set size of one process.")
    print()
    print("in process, ms: SQLite alone stepping once | query command steps: connect, execute,")
    print("open, read the value as text, close")
    for r in rows:
        steps = " ".join(f"{r['steps'][key + '_s'] * 1e3:.2f}"
                         for key in ("connect", "execute", "open", "read", "close"))
        print(f"  {r['case']:<11} {r['floor']:8.3f} | {steps}")

    one, many, blob = rows[:3]
    # Rows: the 10M-row command within 1.5x (or 0.2 ms) of the 1-row one, and its
    # peak memory within 1 MB.
    time_ok = many["query"] <= max(1.5 * one["query"], one["query"] + 0.2)
    rss_ok = many["query_rss"] - one["query_rss"] <= 1024
    blob_ok = blob["query"] <= 2 * blob["shell"] and blob["once"] <= 2 * blob["shell"]
    print()
    print(f"goal: time independent of rows ........ {'met' if time_ok else 'MISSED'} "
          f"({one['query']:.3f} ms -> {many['query']:.3f} ms)")
    print(f"goal: peak memory independent of rows . {'met' if rss_ok else 'MISSED'} "
          f"({one['query_rss'] / 1024:.1f} MB -> {many['query_rss'] / 1024:.1f} MB)")
    print(f"goal: BLOB within 2x the shell ........ {'met' if blob_ok else 'MISSED'} "
          f"({blob['query'] / blob['shell']:.2f}x in process, "
          f"{blob['once'] / blob['shell']:.2f}x as processes)")
    print()
    print_least(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
