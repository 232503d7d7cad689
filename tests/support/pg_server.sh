#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests, in one folder DIR:
#
#   pg_server.sh start DIR    a fresh cluster in DIR/data, listening on a free
#                             port of 127.0.0.1 and on a socket in DIR, with
#                             the test role and databases; writes DIR/env
#                             (a folder under /tmp takes the cluster's place
#                             when the server's user cannot reach DIR or its
#                             path is too long for a socket)
#   pg_server.sh stop DIR     stops it and removes the cluster
#   pg_server.sh pause DIR    stops it, keeping the cluster and the port
#   pg_server.sh resume DIR   starts the paused cluster again on the same port
#   pg_server.sh freeze DIR   stops the server's processes where they stand
#                             (SIGSTOP to the postmaster, then to each of its
#                             processes): connections are still accepted by
#                             the kernel and never answered
#   pg_server.sh thaw DIR     lets the frozen processes go on (SIGCONT)
#   pg_server.sh restart DIR  restarts the running server (fast shutdown: every
#                             session is ended), on the same port
#   pg_server.sh standby DIR PRIMARY
#                             a hot standby in DIR of the running server in
#                             PRIMARY, streaming from it (pg_basebackup -R),
#                             on a port of its own; DIR/env as for PRIMARY
#                             with the standby's port and socket folder
#
# DIR/env holds shell lines (PGHOST, PGPORT, PGUSER, PGPASSWORD, PGDATABASE)
# for a client that logs in as the test role over TCP with a password
# (scram-sha-256); PG_SOCKET_DIR and PG_LATIN1_DATABASE name the socket
# folder and a database in LATIN1. Run as root, the server runs as the
# `postgres` user, since initdb refuses root.
set -euo pipefail

usage="usage: pg_server.sh start|stop|pause|resume|restart|freeze|thaw DIR, or standby DIR PRIMARY"
command=${1:?$usage}
dir=${2:?$usage}
here=$(cd "$(dirname "$0")" && pwd)

bindir=${PG_BINDIR:-}
if [ -z "$bindir" ]; then
  for candidate in /usr/lib/postgresql/*/bin; do
    [ -x "$candidate/initdb" ] && bindir=$candidate
  done
fi
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "pg_server.sh: no PostgreSQL server binaries (install the postgresql package)" >&2
  exit 1
fi

. "$here/server_common.sh"
server_user=postgres
admin=pgadmin  # the cluster's superuser, reached through the socket only

# Whether process PID is stopped or has ended.
stopped_or_gone() {
  all_stopped "$1"
  [ $? -ne 1 ]
}

# The folder of the cluster, its log and its socket: DIR, or a folder of its
# own under /tmp (see server_folder).
cluster_dir() { server_folder "$dir"; }

start_cluster() {
  local port=$1 cluster
  cluster=$(cluster_dir)
  as_server "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
    -o "-p $port -k $cluster -c listen_addresses=127.0.0.1 -c unix_socket_permissions=0700" \
    start >/dev/null
}

stop_cluster() {
  local cluster
  cluster=$(cluster_dir)
  if [ -f "$cluster/data/postmaster.pid" ]; then
    as_server "$bindir/pg_ctl" -D "$cluster/data" -m fast -w -t 60 stop >/dev/null || true
  fi
}

remove_cluster() {
  rm -rf "$(cluster_dir)/data"
  remove_server_folder "$dir"
}

# A new, empty folder for the cluster of DIR (see make_server_folder); prints it.
new_cluster_folder() {
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  stop_cluster  # one left over from a run that was cut short
  remove_cluster
  rm -f "$dir/env" "$dir/port" "$dir/server.log"
  make_server_folder "$dir" issueview-pg
}

# Starts the cluster on a free port, trying again where another process took
# the port first; writes DIR/port.
start_on_free_port() {
  local port
  for _ in 1 2 3 4 5; do
    port=$(free_port)
    if start_cluster "$port"; then
      echo "$port" >"$dir/port"
      return 0
    fi
  done
  echo "pg_server.sh: the server did not start; its log:" >&2
  cat "$(cluster_dir)/server.log" >&2 || true
  exit 1
}

case $command in
  start)
    cluster=$(new_cluster_folder)
    dir=$(cd "$dir" && pwd)
    password=$(new_password)
    as_server "$bindir/initdb" -D "$cluster/data" -U "$admin" -E UTF8 --locale=C.UTF-8 \
      --auth-local=trust --auth-host=scram-sha-256 >/dev/null
    # The superuser over the socket without a password, also to copy the
    # cluster for a standby; everyone else with one.
    cat >"$cluster/data/pg_hba.conf" <<HBA
local all $admin trust
local replication $admin trust
local all all scram-sha-256
host all all 127.0.0.1/32 scram-sha-256
HBA
    own_by_server "$cluster/data/pg_hba.conf"
    start_on_free_port
    port=$(cat "$dir/port")
    psql_admin=(as_server "$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$cluster" -p "$port" -U "$admin")
    "${psql_admin[@]}" -d postgres <<SQL
SET password_encryption = 'scram-sha-256';
CREATE ROLE issueview LOGIN PASSWORD '$password';
CREATE DATABASE issueview_test OWNER issueview ENCODING 'UTF8' TEMPLATE template0;
CREATE DATABASE issueview_latin1 OWNER issueview ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0;
SQL
    "${psql_admin[@]}" -d issueview_test <"$here/pg_tables.sql" >/dev/null
    "${psql_admin[@]}" -d issueview_latin1 <<'SQL' >/dev/null
CREATE TABLE zorud21 (ISSUE_DATA text);
INSERT INTO zorud21 VALUES (U&'Gr\00FC\00DFe aus LATIN1');
GRANT SELECT ON zorud21 TO issueview;
SQL
    umask 077
    cat >"$dir/env" <<ENV
PGHOST=127.0.0.1
PGPORT=$port
PGUSER=issueview
PGPASSWORD=$password
PGDATABASE=issueview_test
PG_SOCKET_DIR=$cluster
PG_LATIN1_DATABASE=issueview_latin1
ENV
    [ "$(id -u)" -ne 0 ] || chmod 711 "$dir"
    ;;
  standby)
    primary=$(cd "${3:?$usage}" && pwd)
    primary_socket=$(sed -n 's/^PG_SOCKET_DIR=//p' "$primary/env")
    cluster=$(new_cluster_folder)
    dir=$(cd "$dir" && pwd)
    # A copy of the running primary with what it needs to stream from it and
    # take read-only sessions (standby.signal, primary_conninfo).
    as_server "$bindir/pg_basebackup" -D "$cluster/data" -R -X stream -c fast \
      -h "$primary_socket" -p "$(cat "$primary/port")" -U "$admin" >/dev/null
    start_on_free_port
    umask 077
    sed -e "s|^PGPORT=.*|PGPORT=$(cat "$dir/port")|" -e "s|^PG_SOCKET_DIR=.*|PG_SOCKET_DIR=$cluster|" \
      "$primary/env" >"$dir/env"
    [ "$(id -u)" -ne 0 ] || chmod 711 "$dir"
    ;;
  stop)
    [ -d "$dir" ] || exit 0
    stop_cluster
    remove_cluster
    ;;
  pause)
    stop_cluster
    ;;
  freeze | thaw)
    postmaster=$(head -n 1 "$(cluster_dir)/data/postmaster.pid")
    if [ "$command" = freeze ]; then
      # The postmaster first, so that it starts no process after the count.
      kill -STOP "$postmaster"
      for pid in $(pgrep -P "$postmaster"); do kill -STOP "$pid"; done
      # A stop takes effect as each process next runs: wait until none runs
      # (a process that has ended since counts as stopped).
      for pid in "$postmaster" $(pgrep -P "$postmaster"); do
        wait_until 30 "the server's processes to stop" stopped_or_gone "$pid"
      done
    else
      for pid in $(pgrep -P "$postmaster"); do kill -CONT "$pid"; done
      kill -CONT "$postmaster"
    fi
    ;;
  resume)
    start_cluster "$(cat "$dir/port")"
    ;;
  restart)
    cluster=$(cluster_dir)
    as_server "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -m fast -w -t 60 \
      restart >/dev/null
    ;;
  *)
    echo "pg_server.sh: unknown command $command" >&2
    exit 2
    ;;
esac
