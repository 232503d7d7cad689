#!/usr/bin/env bash
# Builds the benchmark programs (Release, in build-bench), makes the database
# files and prints the table of the query command against the sqlite3 shell.
# Not part of the test command.
#   bench/run.sh [DATA_FOLDER]      (default build-bench/bench-data)
# Environment: BUILD (build folder), RUNS, REPETITIONS; LEAST_ONLY=1 prints
# only the side-by-side ratios against the least possible program.
set -euo pipefail

# shellcheck source=bench/build.sh
. "$(dirname "${BASH_SOURCE[0]}")/build.sh"
data="${1:-$build/bench-data}"

ConfigureBench
BuildBench query_bench query_once least_query
"$repo/bench/make_databases.sh" "$data"

# The command reads the stored credentials file at each opening; an empty
# configuration folder keeps a developer's own file out of the measurement.
config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME="$config" python3 "$repo/bench/measure.py" \
  --bench "$build/bench/query_bench" --once "$build/bench/query_once" \
  --least "$build/bench/least_query" --data "$data" \
  --runs "${RUNS:-15}" --repetitions "${REPETITIONS:-10}" ${LEAST_ONLY:+--least-only}
