#!/usr/bin/env bash
# The query command of the Windows build under wine beside the least program
# of each engine (SQLite on the demo database, PostgreSQL and MariaDB on the
# test servers' one-row table), side by side in one run; prints the table of
# ratios. Builds a Release Windows tree (BUILD, default build-win-bench; the
# client libraries' caches of build-win are reused), starts a throwaway
# PostgreSQL and MariaDB server with the test support scripts, and a wine
# prefix of its own. Not part of the test command.
#   bench/windows_run.sh
# Environment: BUILD, RUNS.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD:-$repo/build-win-bench}"
wine64=/usr/lib/wine/wine64
cmake -S "$repo" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DISSUEVIEW_BENCH=ON -DISSUEVIEW_TESTS=OFF \
  -DIV_CLIENT_DLLS_DIR="$repo/build-win/client-dlls" \
  -DIV_SQLITE_AMALGAMATION_DIR="$repo/build-win/sqlite-amalgamation" >/dev/null
cmake --build "$build" -j4 >/dev/null

servers="$build/bench-servers"
"$repo/tests/support/pg_server.sh" start "$servers/pg"
"$repo/tests/support/mariadb_server.sh" start "$servers/mariadb"
trap '"$repo/tests/support/pg_server.sh" stop "$servers/pg";
  "$repo/tests/support/mariadb_server.sh" stop "$servers/mariadb"' EXIT
export WINEPREFIX="$build/wine-prefix"
[ -d "$WINEPREFIX" ] || "$repo/tests/windows/wine_prefix.sh" "$wine64" "$WINEPREFIX" >/dev/null
python3 "$repo/bench/windows_measure.py" --wine64 "$wine64" --deploy "$build/deploy" \
  --pg-env "$servers/pg/env" --mariadb-env "$servers/mariadb/env" --runs "${RUNS:-15}"
