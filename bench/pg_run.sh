#!/usr/bin/env bash
# Builds the PostgreSQL benchmark programs (Release, in build-bench), starts a
# throwaway server with the test support script, fills the databases bench_1
# (1 row) and bench_10m (10 million rows) with table zorud21, and
# bench_bytea_64m, bench_bytea_512m and bench_bytea_1g with one bytea value
# of 64 MiB, 512 MiB and 1 GiB less 64 bytes (the most a row the server
# sends can hold), prints the table of the query command beside the least
# libpq program, and stops the server. Not part of the test command.
#   bench/pg_run.sh
# Environment: BUILD, RUNS, BYTEA_RUNS, WHOLE_RUNS, AS_LIMIT_MB (the
# address-space limit under which libpq cannot take the 1 GiB value; 0: none),
# NO_BYTEA=1 (rows only: skips the 1.6 GB of bytea tables).
set -euo pipefail

# shellcheck source=bench/build.sh
. "$(dirname "${BASH_SOURCE[0]}")/build.sh"
server="$repo/tests/support/pg_server.sh"
dir="$build/pg-bench"

ConfigureBench
BuildBench pg_query_once pg_libpq_once dbxpg

"$server" start "$dir"
trap '"$server" stop "$dir"' EXIT
port=$(sed -n 's/^PGPORT=//p' "$dir/env")
socket=$(sed -n 's/^PG_SOCKET_DIR=//p' "$dir/env")
as_server=()
[ "$(id -u)" -ne 0 ] || as_server=(runuser -u postgres --)
admin() { "${as_server[@]}" psql -X -q -v ON_ERROR_STOP=1 -h "$socket" -p "$port" -U pgadmin "$@"; }
databases=(bench_1 bench_10m)
[ -n "${NO_BYTEA:-}" ] || databases+=(bench_bytea_64m bench_bytea_512m bench_bytea_1g)
for database in "${databases[@]}"; do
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
# Hash bytes, which no compression shrinks, stored as they are (EXTERNAL):
# 32 bytes per number.
if [ -z "${NO_BYTEA:-}" ]; then
  for pair in bench_bytea_64m:2097152 bench_bytea_512m:16777216 bench_bytea_1g:33554430; do
    admin -d "${pair%%:*}" -c "CREATE TABLE zorud21 (id integer, ISSUE_DATA bytea);
      ALTER TABLE zorud21 ALTER COLUMN ISSUE_DATA SET STORAGE EXTERNAL;
      INSERT INTO zorud21 SELECT 1, string_agg(sha256(int4send(n)), ''::bytea ORDER BY n)
        FROM generate_series(1, ${pair##*:}) AS n;
      GRANT SELECT ON zorud21 TO issueview;"
  done
fi

python3 "$repo/bench/pg_measure.py" --driver "$build/bench/pg_query_once" \
  --libpq "$build/bench/pg_libpq_once" --env "$dir/env" --runs "${RUNS:-31}" \
  --bytea-runs "${BYTEA_RUNS:-5}" --whole-runs "${WHOLE_RUNS:-3}" \
  --as-limit-mb "${AS_LIMIT_MB:-1500}" ${NO_BYTEA:+--no-bytea}
