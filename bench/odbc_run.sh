#!/usr/bin/env bash
# The query command through the ODBC driver (psqlODBC with a server cursor)
# on 1 row and on 10 million rows of a throwaway PostgreSQL server, beside
# the native PostgreSQL driver (when this build has it) and the least ODBC
# program; time and peak memory as ratios measured in one run. Not part of
# the test command.
#   bench/odbc_run.sh [--whole]  Environment: BUILD (build folder), RUNS.
# --whole adds one run on 10M rows without the server cursor (psqlODBC's
# default), which reads the whole result into memory.
set -euo pipefail

# shellcheck source=bench/build.sh
. "$(dirname "${BASH_SOURCE[0]}")/build.sh"
work="$build/odbc-bench"

ConfigureBench
targets=(odbc_query_once odbc_floor dbxodbc)
known=$(cmake --build "$build" --target help)
if grep -qx '\.\.\. dbxpg' <<<"$known"; then targets+=(dbxpg); fi
BuildBench "${targets[@]}"

# The server: the tests' throwaway cluster, with two databases of zorud21.
"$repo/tests/support/pg_server.sh" start "$work/pg"
config="$(mktemp -d)"
trap '"$repo/tests/support/pg_server.sh" stop "$work/pg"; rm -rf "$config"' EXIT
set -a
# shellcheck disable=SC1091
. "$work/pg/env"
set +a
as_server=()
[ "$(id -u)" -ne 0 ] || as_server=(runuser -u postgres --)
admin() { "${as_server[@]}" psql -X -q -v ON_ERROR_STOP=1 -h "$PG_SOCKET_DIR" -p "$PGPORT" -U pgadmin "$@"; }
for rows in 1 10000000; do
  db="bench_$rows"
  admin -d postgres -c "CREATE DATABASE $db OWNER issueview"
  admin -d "$db" <<SQL
CREATE TABLE zorud21 (id integer, ISSUE_DATA varchar(200));
INSERT INTO zorud21 SELECT n, 'Issue ' || n || ': a row of the benchmark table'
  FROM generate_series(1, $rows) AS n;
ANALYZE zorud21;
GRANT SELECT ON zorud21 TO issueview;
SQL
done

# unixODBC's configuration for this run only: psqlODBC with a server cursor
# fetching 20 rows at a time (the row-set size).
pg_odbc=$(ls /usr/lib/*/odbc/psqlodbcw.so | head -1)
printf '[PostgreSQL Unicode]\nDriver=%s\n' "$pg_odbc" >"$config/odbcinst.ini"
: >"$config/odbc.ini"
export ODBCSYSINI="$config" ODBCINI="$config/odbc.ini"
# The command reads the stored credentials file at each opening; an empty
# configuration folder keeps a developer's own file out of the measurement.
export XDG_CONFIG_HOME="$config"

python3 "$repo/bench/odbc_measure.py" --build "$build" --runs "${RUNS:-9}" "$@"
