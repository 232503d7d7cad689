# One throwaway MariaDB server process in a folder of its own, as the test
# servers' scripts run it (sourced by mariadb_server.sh and galera_cluster.sh
# after server_common.sh): FOLDER/my.cnf its only option file, FOLDER/data
# its data, FOLDER/tmp its temporary files, FOLDER/mysqld.sock its socket,
# FOLDER/server.log its log, and FOLDER/launched.pid the process. Run as root, the server runs as the
# `mysql` user (mariadbd --user=mysql); its administrator is the account of
# whoever runs this, over the socket without a password (unix_socket).

server_user=mysql
maria_extra_options=()
[ "$(id -u)" -ne 0 ] || maria_extra_options=(--user=mysql)

# The administrator's account: root's, or that of the user running this.
maria_admin_user() { id -un; }

# maria_init FOLDER: a fresh data folder with the system tables.
maria_init() {
  local folder=$1
  mkdir -p "$folder"
  own_by_server "$folder"
  chmod 700 "$folder"
  rm -rf "$folder/data" "$folder/tmp"
  # Temporary files in the server's own folder, never beside another server's.
  mkdir "$folder/tmp"
  own_by_server "$folder/tmp"
  if ! mariadb-install-db --no-defaults "${maria_extra_options[@]}" --datadir="$folder/data" \
      --tmpdir="$folder/tmp" \
      --auth-root-authentication-method=socket --skip-test-db --skip-name-resolve \
      --innodb-log-file-size=8M >"$folder/install.log" 2>&1; then
    echo "${0##*/}: mariadb-install-db failed:" >&2
    cat "$folder/install.log" >&2
    return 1
  fi
}

# maria_config FOLDER PORT [LINE...]: writes FOLDER/my.cnf for a server on
# PORT of 127.0.0.1, each LINE added to its [mysqld] group. Small memory and
# log sizes: the tests' tables are small, and several servers run at once.
maria_config() {
  local folder=$1 port=$2
  shift 2
  {
    echo "[mysqld]"
    echo "datadir=$folder/data"
    echo "tmpdir=$folder/tmp"
    echo "socket=$folder/mysqld.sock"
    echo "pid-file=$folder/mysqld.pid"
    echo "log-error=$folder/server.log"
    echo "port=$port"
    echo "bind-address=127.0.0.1"
    echo "skip-name-resolve"
    echo "character-set-server=utf8mb4"
    echo "collation-server=utf8mb4_general_ci"
    echo "innodb_buffer_pool_size=32M"
    echo "innodb_log_file_size=8M"
    echo "performance_schema=OFF"
    printf '%s\n' "$@"
    echo "[client]"
    echo "socket=$folder/mysqld.sock"
  } >"$folder/my.cnf"
  chmod 644 "$folder/my.cnf"
}

# maria_launch FOLDER [OPTION...]: starts the server of FOLDER/my.cnf in the
# background, in a session of its own, with nothing of this script's
# standard streams (CTest waits for those to close).
maria_launch() {
  local folder=$1
  shift
  : >"$folder/server.log"
  own_by_server "$folder/server.log"
  setsid mariadbd --defaults-file="$folder/my.cnf" "${maria_extra_options[@]}" "$@" \
    </dev/null >>"$folder/server.log" 2>&1 &
  echo $! >"$folder/launched.pid"
}

# The process of FOLDER's server when it runs (a process that has ended but
# not yet been reaped counts as ended), or nothing.
maria_pid() {
  local folder=$1 pid state
  [ -f "$folder/launched.pid" ] || return 0
  pid=$(cat "$folder/launched.pid")
  state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) || return 0
  [ -n "$state" ] && [ "$state" != Z ] || return 0
  # Not another process that took the number of one long gone.
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "--defaults-file=$folder/my.cnf" || return 0
  echo "$pid"
}

maria_running() { [ -n "$(maria_pid "$1")" ]; }
maria_stopped() { ! maria_running "$1"; }

# maria_admin FOLDER [CLIENT OPTION...]: the mariadb client as the
# administrator, over FOLDER's socket.
maria_admin() {
  local folder=$1
  shift
  mariadb --defaults-file="$folder/my.cnf" -u "$(maria_admin_user)" "$@"
}

# Whether FOLDER's server takes statements; 2 when it has ended.
maria_ready() {
  maria_running "$1" || return 2
  maria_admin "$1" -N -e "SELECT 1" >/dev/null 2>&1
}

# maria_signal FOLDER SIGNAL: sends SIGNAL to the server and waits for its end.
maria_signal() {
  local folder=$1 pid
  pid=$(maria_pid "$folder")
  [ -n "$pid" ] || return 0
  kill -s "$2" "$pid" 2>/dev/null || true
  wait_until 60 "the server of $folder to end after SIG$2" maria_stopped "$folder"
}

# maria_stop FOLDER: stops the server cleanly; killed when it does not end.
maria_stop() {
  maria_signal "$1" TERM || maria_signal "$1" KILL
}

# maria_show_log FOLDER WHAT: says WHAT failed, with the server's log.
maria_show_log() {
  echo "${0##*/}: $2; the log of $1:" >&2
  tail -n 60 "$1/server.log" >&2 || true
}
