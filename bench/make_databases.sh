#!/usr/bin/env bash
# Creates the four SQLite files the query benchmark reads, in the folder given
# (default build-bench/bench-data under the repository):
#   rows_1.db      table zorud21 with 1 row
#   rows_10m.db    table zorud21 with 10,000,000 rows
#   blob_64mb.db   table zorud21 with 1 row holding a 64 MB BLOB of random bytes
#   blob_512mb.db  the same with a 512 MB BLOB
# A file is built under a temporary name and renamed once complete, so an
# existing file is complete and is kept.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="${1:-$here/../build-bench/bench-data}"
sqlite="${SQLITE3:-sqlite3}"
mkdir -p "$out"

rows_10m=10000000
blob_bytes=$((64 * 1024 * 1024))
large_blob_bytes=$((512 * 1024 * 1024))

# make FILE CHECK_SQL EXPECTED SQL: builds FILE by SQL unless it exists and
# CHECK_SQL gives EXPECTED.
make() {
  local file="$out/$1" check="$2" expected="$3" sql="$4"
  if [[ -f "$file" ]] && [[ "$("$sqlite" -readonly "$file" "$check" 2>/dev/null)" == "$expected" ]]; then
    echo "kept    $file"
    return
  fi
  local tmp="$file.tmp"
  rm -f "$tmp" "$tmp-journal" "$file"
  local start=$SECONDS
  "$sqlite" "$tmp" "$sql" >/dev/null
  mv "$tmp" "$file"
  echo "made    $file ($((SECONDS - start)) s, $(du -h "$file" | cut -f1))"
}

make rows_1.db "select count(*) from zorud21" 1 "
  create table zorud21(ID INTEGER PRIMARY KEY, ISSUE_DATA VARCHAR(200));
  insert into zorud21 values (1, 'issue 00000001: the first row of the table');"

# One transaction, rows in key order; the journal is not needed for a fresh file.
make rows_10m.db "select max(ID) from zorud21" "$rows_10m" "
  pragma journal_mode = off;
  pragma synchronous = off;
  pragma cache_size = -262144;
  create table zorud21(ID INTEGER PRIMARY KEY, ISSUE_DATA VARCHAR(200));
  begin;
  with recursive n(i) as (select 1 union all select i + 1 from n where i < $rows_10m)
  insert into zorud21 select i, printf('issue %08d: the row number %d of the table', i, i) from n;
  commit;"

make blob_64mb.db "select length(ISSUE_DATA) from zorud21" "$blob_bytes" "
  create table zorud21(ID INTEGER PRIMARY KEY, ISSUE_DATA BLOB);
  insert into zorud21 values (1, randomblob($blob_bytes));"

make blob_512mb.db "select length(ISSUE_DATA) from zorud21" "$large_blob_bytes" "
  create table zorud21(ID INTEGER PRIMARY KEY, ISSUE_DATA BLOB);
  insert into zorud21 values (1, randomblob($large_blob_bytes));"
