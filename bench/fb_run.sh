#!/usr/bin/env bash
# Builds the Firebird benchmark programs (Release, in build-bench), makes the
# database files bench_1.fdb (1 row), bench_100k.fdb (100,000 rows) and
# bench_10m.fdb (10 million rows) with table zorud21 by the embedded engine (kept in build-bench/fb-bench-data once
# complete, when the firebird user can reach that folder), starts a throwaway
# server with the test support script, prints the table of the query command
# through the Firebird driver against the least libfbclient program doing the
# same work on the server, stops the server and prints the same table for
# the files opened embedded. Not part of the test command.
#   bench/fb_run.sh            Environment: BUILD, RUNS.
set -euo pipefail

# shellcheck source=bench/build.sh
. "$(dirname "${BASH_SOURCE[0]}")/build.sh"
server="$repo/tests/support/fb_server.sh"
dir="$build/fb-bench"

ConfigureBench
targets=(fb_floor)
# (the list read whole: grep -q ending the pipe early would fail it)
available=$(cmake --build "$build" --target help)
if grep -q '\bfb_query_once\b' <<<"$available"; then
  targets+=(fb_query_once dbxfb)
fi
BuildBench "${targets[@]}"
driver=()
[ ${#targets[@]} -eq 1 ] || driver=(--driver "$build/bench/fb_query_once")

as_firebird() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u firebird -- "$@"; else "$@"; fi
}

# The files' folder, which the server (the firebird user) must reach.
data="$build/fb-bench-data"
mkdir -p "$data"
if ! as_firebird test -x "$data/." 2>/dev/null; then
  data=$(mktemp -d /tmp/issueview-fb-bench.XXXXXX)
  trap 'rm -rf "$data"' EXIT
fi
mkdir -p "$data/lock"
export FIREBIRD_LOCK="$data/lock"

# make_file NAME ROWS: the file NAME.fdb with ROWS rows, unless complete.
make_file() {
  local file="$data/$1.fdb" rows=$2
  [ -f "$data/$1.complete" ] && return 0
  rm -f "$file"
  isql-fb -q -bail -user SYSDBA <<SQL
CREATE DATABASE '$file' PAGE_SIZE 16384 DEFAULT CHARACTER SET UTF8;
CREATE TABLE zorud21 (id INTEGER NOT NULL, ISSUE_DATA VARCHAR(200));
COMMIT;
SQL
  # Filled without a flush after each page: the file is made once.
  gfix -write async -user SYSDBA "$file"
  isql-fb -q -bail -user SYSDBA "$file" <<SQL
SET TERM ^;
EXECUTE BLOCK AS
  DECLARE i INTEGER = 1;
BEGIN
  WHILE (i <= $rows) DO
  BEGIN
    INSERT INTO zorud21 VALUES (:i, 'row ' || :i || ' of the benchmark table');
    i = i + 1;
  END
END^
SET TERM ;^
COMMIT;
GRANT SELECT ON zorud21 TO ISSUEVIEW;
COMMIT;
SQL
  gfix -write sync -user SYSDBA "$file"
  touch "$data/$1.complete"
}
make_file bench_1 1
make_file bench_100k 100000
make_file bench_10m 10000000
if [ "$(id -u)" -eq 0 ]; then chown -R firebird "$data"; fi

"$server" start "$dir"
trap '"$server" stop "$dir"; [[ $data != /tmp/* ]] || rm -rf "$data"' EXIT
measure() {
  python3 "$repo/bench/fb_measure.py" "${driver[@]}" --floor "$build/bench/fb_floor" \
    --env "$dir/env" --data "$data" --runs "${RUNS:-15}" "$@"
}
measure --mode server
# One process opens a file at a time: the server goes before the embedded
# engine opens the same files.
"$server" stop "$dir"
measure --mode embedded
