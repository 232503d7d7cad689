#!/usr/bin/env bash
# Builds the MariaDB benchmark programs (Release, in build-bench), starts a
# throwaway server with the test support script, fills the databases bench_1
# (1 row) and bench_10m (10 million rows) with table zorud21, prints the
# table of the query command through the MariaDB/MySQL driver against the
# least libmariadb program doing the same work (and that program loaded as
# the query command must be), then the same work as a press does it in a
# running program (the query command and the least program each kept up in
# one process, their rounds in turns), and stops the server. Not part of the
# test command.
#   bench/mariadb_run.sh            Environment: BUILD, RUNS, ROUNDS.
set -euo pipefail

# shellcheck source=bench/build.sh
. "$(dirname "${BASH_SOURCE[0]}")/build.sh"
server="$repo/tests/support/mariadb_server.sh"
dir="$build/mariadb-bench"

ConfigureBench
BuildBench mariadb_query_once mariadb_floor mariadb_floor_loaded dbxmysql

"$server" start "$dir"
trap '"$server" stop "$dir"' EXIT
admin() { "$server" sql "$dir" "$@"; }
admin <<'SQL'
CREATE DATABASE bench_1;
CREATE DATABASE bench_10m;
CREATE TABLE bench_1.zorud21 (id INT PRIMARY KEY, ISSUE_DATA VARCHAR(200));
INSERT INTO bench_1.zorud21 VALUES (1, 'row 1 of the benchmark table');
CREATE TABLE bench_10m.zorud21 (id INT PRIMARY KEY, ISSUE_DATA VARCHAR(200));
GRANT SELECT ON bench_1.* TO issueview@'%';
GRANT SELECT ON bench_10m.* TO issueview@'%';
SQL
admin bench_10m <<'SQL'
INSERT INTO zorud21 SELECT seq, CONCAT('row ', seq, ' of the benchmark table')
  FROM seq_1_to_10000000;
SQL

python3 "$repo/bench/mariadb_measure.py" --driver "$build/bench/mariadb_query_once" \
  --floor "$build/bench/mariadb_floor" \
  --floor-loaded "$build/bench/mariadb_floor_loaded" --env "$dir/env" --runs "${RUNS:-15}" \
  --rounds "${ROUNDS:-300}"
