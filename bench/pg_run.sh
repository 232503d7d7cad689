#!/usr/bin/env bash
# Builds the PostgreSQL benchmark programs (Release, in build-bench), starts a
# throwaway server with the test support script, fills the databases bench_1
# (1 row) and bench_10m (10 million rows) with table zorud21, prints the
# table of the query command against the libpq floor and psql, and stops the
# server. Not part of the test command.
#   bench/pg_run.sh                 Environment: BUILD, RUNS, WHOLE_RUNS.
set -euo pipefail

# shellcheck source=bench/build.sh
. "$(dirname "${BASH_SOURCE[0]}")/build.sh"
server="$repo/tests/support/pg_server.sh"
dir="$build/pg-bench"

ConfigureBench
BuildBench pg_query_once pg_libpq_once dbxpg

"$server" start "$dir"
trap '"$server" stop "$dir"' EXIT
port=$(cat "$dir/port")
as_server=()
[ "$(id -u)" -ne 0 ] || as_server=(runuser -u postgres --)
admin() { "${as_server[@]}" psql -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U pgadmin "$@"; }
for database in bench_1 bench_10m; do
  admin -d postgres -c "CREATE DATABASE $database OWNER issueview"
done
admin -d bench_1 -c "CREATE TABLE zorud21 (id integer, ISSUE_DATA varchar(200));
  INSERT INTO zorud21 VALUES (1, 'row 1 of the benchmark table');
  GRANT SELECT ON zorud21 TO issueview;"
admin -d bench_10m -c "CREATE TABLE zorud21 (id integer, ISSUE_DATA varchar(200));
  INSERT INTO zorud21 SELECT n, 'row ' || n || ' of the benchmark table'
    FROM generate_series(1, 10000000) AS n;
  GRANT SELECT ON zorud21 TO issueview;"
admin -d bench_10m -c "VACUUM ANALYZE zorud21"

python3 "$repo/bench/pg_measure.py" --driver "$build/bench/pg_query_once" \
  --libpq "$build/bench/pg_libpq_once" --env "$dir/env" --runs "${RUNS:-15}" \
  --whole-runs "${WHOLE_RUNS:-3}"
