#!/usr/bin/env bash
# A throwaway MariaDB server for the tests, in one folder DIR:
#
#   mariadb_server.sh start DIR    a fresh server with its data in DIR/data,
#                                  listening on a free port of 127.0.0.1 and
#                                  on the socket DIR/mysqld.sock, with the test
#                                  role and databases; writes DIR/env
#   mariadb_server.sh stop DIR     stops it and removes its data
#   mariadb_server.sh pause DIR    stops it, keeping its data and its port
#   mariadb_server.sh resume DIR   starts the paused server again on its port
#   mariadb_server.sh freeze DIR   stops the server where it stands (SIGSTOP:
#                                  it keeps its connections and answers none)
#   mariadb_server.sh thaw DIR     lets the frozen server go on (SIGCONT)
#   mariadb_server.sh sql DIR [DATABASE]
#                                  runs the statements on standard input as the
#                                  server's administrator, printing the results
#                                  as tab-separated lines without a heading
#
# DIR/env holds shell lines for a client that logs in as the test role with
# a password, over TCP or through the socket: MARIADB_HOST, MARIADB_PORT,
# MARIADB_SOCKET, MARIADB_USER, MARIADB_PASSWORD, MARIADB_DATABASE (the
# tables of mariadb_tables.sql) and MARIADB_LATIN1_DATABASE (a database in
# latin1). A folder under /tmp takes the place of DIR's files when the
# server's user cannot reach DIR or DIR's path is too long for a socket. Run
# as root, the server runs as the `mysql` user.
set -euo pipefail

command=${1:?usage: mariadb_server.sh start|stop|pause|resume|freeze|thaw|sql DIR}
dir=${2:?usage: mariadb_server.sh start|stop|pause|resume|freeze|thaw|sql DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/server_common.sh"
. "$here/mariadb_common.sh"
# Absolute: the server's command line names its folder, by which it is found.
if [ "$command" = start ]; then mkdir -p "$dir"; fi
if [ -d "$dir" ]; then dir=$(cd "$dir" && pwd); fi

if ! command -v mariadbd >/dev/null || ! command -v mariadb-install-db >/dev/null; then
  echo "mariadb_server.sh: no MariaDB server (install the mariadb-server package)" >&2
  exit 1
fi

# Starts the server of FOLDER on PORT and waits until it takes statements.
start_server() {
  local folder=$1 port=$2
  maria_config "$folder" "$port"
  maria_launch "$folder"
  wait_until 60 "the server on port $port to take statements" maria_ready "$folder"
}

case $command in
  start)
    # One left over from a run that was cut short.
    if [ -d "$(server_folder "$dir")/data" ]; then maria_stop "$(server_folder "$dir")"; fi
    remove_server_folder "$dir"
    rm -rf "$dir/data" "$dir/env" "$dir/port"
    folder=$(make_server_folder "$dir" issueview-mariadb)
    maria_init "$folder"
    port=
    for _ in 1 2 3 4 5; do
      port=$(free_port)
      if start_server "$folder" "$port"; then break; fi
      maria_stop "$folder"
      port=
    done
    if [ -z "$port" ]; then
      maria_show_log "$folder" "the server did not start"
      exit 1
    fi
    echo "$port" >"$dir/port"
    password=$(new_password)
    maria_admin "$folder" <<SQL
CREATE USER issueview@'%' IDENTIFIED BY '$password';
CREATE DATABASE issueview_test CHARACTER SET utf8mb4;
CREATE DATABASE issueview_latin1 CHARACTER SET latin1;
GRANT ALL ON issueview_test.* TO issueview@'%';
GRANT SELECT ON issueview_latin1.* TO issueview@'%';
SQL
    maria_admin "$folder" issueview_test <"$here/mariadb_tables.sql"
    maria_admin "$folder" issueview_latin1 <<'SQL'
CREATE TABLE zorud21 (id INT PRIMARY KEY, ISSUE_DATA TEXT) CHARACTER SET latin1;
INSERT INTO zorud21 VALUES (1, _utf8mb4'Grüße aus LATIN1');
SQL
    (
      umask 077
      cat >"$dir/env" <<ENV
MARIADB_HOST=127.0.0.1
MARIADB_PORT=$port
MARIADB_SOCKET=$folder/mysqld.sock
MARIADB_USER=issueview
MARIADB_PASSWORD=$password
MARIADB_DATABASE=issueview_test
MARIADB_LATIN1_DATABASE=issueview_latin1
ENV
    )
    [ "$(id -u)" -ne 0 ] || chmod 711 "$dir"
    ;;
  stop)
    [ -d "$dir" ] || exit 0
    folder=$(server_folder "$dir")
    maria_stop "$folder"
    rm -rf "$folder/data" "$folder/tmp"
    remove_server_folder "$dir"
    ;;
  pause)
    maria_stop "$(server_folder "$dir")"
    ;;
  resume)
    # On the same port, which the clients know; a start that fails (the port
    # still held a moment by something else) is tried again.
    folder=$(server_folder "$dir")
    for attempt in 1 2 3; do
      if start_server "$folder" "$(cat "$dir/port")"; then break; fi
      maria_stop "$folder"
      if [ "$attempt" -eq 3 ]; then
        maria_show_log "$folder" "the server did not start again"
        exit 1
      fi
    done
    ;;
  freeze | thaw)
    pid=$(maria_pid "$(server_folder "$dir")")
    if [ -z "$pid" ]; then
      echo "mariadb_server.sh: the server in $dir does not run" >&2
      exit 1
    fi
    # One process: its threads stop and go on with it. A stop takes effect
    # as each thread next runs: wait until none runs any more.
    if [ "$command" = freeze ]; then
      kill -STOP "$pid"
      wait_until 30 "the server's threads to stop" all_stopped "$pid"
    else
      kill -CONT "$pid"
    fi
    ;;
  sql)
    maria_admin "$(server_folder "$dir")" -N -B ${3:+"$3"}
    ;;
  *)
    echo "mariadb_server.sh: unknown command $command" >&2
    exit 2
    ;;
esac
