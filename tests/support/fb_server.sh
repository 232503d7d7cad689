#!/usr/bin/env bash
# A throwaway Firebird server for the tests, in one folder DIR, and database
# files opened without any server:
#
#   fb_server.sh start DIR    a fresh server (SuperServer, /usr/sbin/firebird)
#                             listening on a free port of 127.0.0.1 only, with
#                             its own firebird.conf, databases.conf, security
#                             database, lock and temporary folders in DIR; the
#                             test user and the database of fb_tables.sql;
#                             writes DIR/env
#   fb_server.sh stop DIR     stops it and removes its files
#   fb_server.sh pause DIR    stops it, keeping its files and its port
#   fb_server.sh resume DIR   starts the paused server again on its port
#   fb_server.sh freeze DIR   stops the server where it stands (SIGSTOP: the
#                             kernel still accepts connections, none is
#                             answered)
#   fb_server.sh thaw DIR     lets the frozen server go on (SIGCONT)
#   fb_server.sh sql DIR      runs the statements on standard input as SYSDBA
#                             on the test database, through the server
#   fb_server.sh file PATH    a database file PATH with the tables of
#                             fb_tables.sql, made by the embedded engine (no
#                             server), owned by whoever runs this; for a
#                             client that opens it embedded
#
# DIR/env holds shell lines for a client that logs in over TCP with a
# password (Srp):
#   FB_HOST=127.0.0.1  FB_PORT=<port>
#   FB_PATH=<the database file, as the server names it>
#   FB_ALIAS=issueview_test        (the same database by its alias)
#   FB_DATABASE=127.0.0.1/<port>:<path>   (Firebird's name of it)
#   FB_USER=ISSUEVIEW  FB_PASSWORD=<a password of this run>  (reads the tables)
#   FB_ADMIN_USER=SYSDBA  FB_ADMIN_PASSWORD=<another one>
#   FB_LOCK=<a lock folder for an embedded client of this run>
# A client needs none of the server's environment: libfbclient reads the
# system's firebird.conf, whose defaults reach the server by host/port.
#
# Opening a file embedded. libfbclient.so.2 (libfbclient2) opens a database
# named by a bare path through its Engine12 provider, the plugin
# plugins/libEngine12.so of firebird3.0-server-core, in the client's own
# process, with no server and no password check (the user name is taken as
# given). The default Providers line of firebird.conf ("Remote, Engine12,
# Loopback") already tries it for a bare path; "Providers = Engine12" in the
# firebird.conf of a folder named by the FIREBIRD variable leaves only it. The
# engine keeps its lock tables in FIREBIRD_LOCK (by default /run/firebird3.0,
# which only the firebird group may write, then /tmp/firebird): a client that
# is not in that group sets FIREBIRD_LOCK to a folder of its own, as FB_LOCK
# here; every process that opens the same file must use the same folder. The
# file itself must be readable and writable by the client (the engine writes
# its header on attach even for a read-only transaction).
#
# The system's own Firebird service (port 3050, /run/firebird3.0) is neither
# needed nor touched: this server has its own port, its FIREBIRD folder (the
# firebird.conf, databases.conf and plugins.conf it reads), its FIREBIRD_LOCK
# and FIREBIRD_TMP, and a security database of its own. Run as root, the
# server runs as the `firebird` user. The engine's log is the system's
# (/var/log/firebird): Firebird 3 has no setting for its place.
set -euo pipefail

usage="usage: fb_server.sh start|stop|pause|resume|freeze|thaw|sql DIR, or file PATH"
command=${1:?$usage}
dir=${2:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/server_common.sh"
server_user=firebird

server=/usr/sbin/firebird
isql=$(command -v isql-fb || true)
if [ ! -x "$server" ] || [ -z "$isql" ]; then
  echo "fb_server.sh: no Firebird server or isql-fb (install firebird3.0-server and firebird3.0-utils)" >&2
  exit 1
fi
# The package's folder of the engine's messages and character sets (intl).
lib_dir=$(dirname "$(find /usr/lib/*/firebird/3.0 -maxdepth 1 -name firebird.msg | head -n 1)")
log_file=$(find /var/log/firebird -maxdepth 1 -name '*.log' 2>/dev/null | head -n 1)

if [ "$command" = start ]; then mkdir -p "$dir"; fi
if [ -d "$dir" ]; then dir=$(cd "$dir" && pwd); fi

# isql in the environment of FOLDER (its firebird.conf, lock and temporary
# folders), quiet, stopping at the first error.
fb_isql() {
  local folder=$1
  shift
  env FIREBIRD="$folder" FIREBIRD_LOCK="$folder/lock" FIREBIRD_TMP="$folder/tmp" \
    FIREBIRD_MSG="$lib_dir" "$isql" -q -bail "$@"
}

# Writes FOLDER's firebird.conf for PORT; databases.conf names the test
# database by its alias; plugins.conf is empty, so that the system's (its
# UDR engine) is not read.
write_config() {
  local folder=$1 port=$2
  cat >"$folder/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $folder/security3.fdb
ServerMode = Super
UdfAccess = None
CONF
  echo "issueview_test = $folder/issueview_test.fdb" >"$folder/databases.conf"
  : >"$folder/plugins.conf"
  # The character sets' module, which the package's fbintl.conf names under
  # FIREBIRD: a copy, since the engine takes a link to it for another module.
  mkdir -p "$folder/intl"
  cp "$lib_dir/intl/libfbintl.so" "$folder/intl/"
  own_by_server "$folder/firebird.conf" "$folder/databases.conf" "$folder/plugins.conf" "$folder/intl"
}

server_pid() {
  local folder
  folder=$(server_folder "$dir")
  if [ -f "$folder/server.pid" ]; then cat "$folder/server.pid"; fi
}

# Whether the server of FOLDER takes connections on PORT; 2 when it has ended.
fb_ready() {
  local folder=$1 port=$2 pid
  pid=$(cat "$folder/server.pid" 2>/dev/null) || return 1
  [ -d "/proc/$pid" ] || return 2
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null
}

# Starts the server of FOLDER on PORT in a session of its own (it outlives
# this script) and waits until it takes connections.
start_server() {
  local folder=$1 port=$2
  write_config "$folder" "$port"
  rm -f "$folder/server.pid"
  # As the server's user by setpriv, which execs the server's shell: runuser
  # would stay as its parent and stop itself when the server is frozen, so
  # that it neither went on with a thaw nor reaped the server once ended.
  local user=()
  if [ "$(id -u)" -eq 0 ]; then
    user=(setpriv --reuid="$server_user" --regid="$server_user" --init-groups --)
  fi
  # shellcheck disable=SC2016 # expanded by the server's shell
  "${user[@]}" setsid env FIREBIRD="$folder" FIREBIRD_LOCK="$folder/lock" \
    FIREBIRD_TMP="$folder/tmp" FIREBIRD_MSG="$lib_dir" \
    sh -c 'echo $$ >"$0/server.pid"; exec "$1"' "$folder" "$server" \
    </dev/null >>"$folder/server.out" 2>&1 &
  wait_until 10 "the server to write its process id" test -s "$folder/server.pid"
  wait_until 60 "the server on port $port to take connections" fb_ready "$folder" "$port"
}

stop_server() {
  local pid
  pid=$(server_pid)
  [ -n "$pid" ] && [ -d "/proc/$pid" ] || return 0
  kill -CONT "$pid" 2>/dev/null || true # a frozen one ends too
  kill -TERM "$pid" 2>/dev/null || true
  if ! wait_until 30 "the server to end" gone "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
  wait_until 10 "the server to end" gone "$pid" || true
}

# Whether process PID has ended (a zombie has: its parent has yet to reap it).
gone() {
  local state
  [ -d "/proc/$1" ] || return 0
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 0
  [ "$state" = Z ] || [ -z "$state" ]
}

show_log() {
  echo "fb_server.sh: $1; its output and the engine's log:" >&2
  cat "$(server_folder "$dir")/server.out" >&2 2>/dev/null || true
  if [ -n "$log_file" ]; then tail -n 30 "$log_file" >&2 || true; fi
}

# The tables of fb_tables.sql in the database FILE, made in embedded mode in
# the environment of FOLDER over a UTF8 attachment (the script's texts are
# UTF-8).
make_database() {
  local folder=$1 file=$2
  fb_isql "$folder" -user SYSDBA -ch UTF8 <<SQL
CREATE DATABASE '$file' DEFAULT CHARACTER SET UTF8;
COMMIT;
INPUT '$here/fb_tables.sql';
COMMIT;
SQL
}

case $command in
  start)
    stop_server # one left over from a run that was cut short
    remove_server_folder "$dir"
    rm -rf "$dir"/{env,port,lock,tmp,embedded-lock,intl,*.fdb,*.conf,server.*}
    folder=$(make_server_folder "$dir" issueview-fb)
    mkdir -p "$folder/lock" "$folder/tmp" "$folder/embedded-lock"
    chmod 700 "$folder/lock" "$folder/tmp"
    chmod 1777 "$folder/embedded-lock"
    write_config "$folder" 0
    admin_password=$(new_password)
    password=$(new_password)
    # The security database, made from the package's schema in embedded mode
    # (no server runs yet), with SYSDBA's password of this run and the test
    # user; then the test database with its tables, its reader granted.
    fb_isql "$folder" -user SYSDBA <<SQL
CREATE DATABASE '$folder/security3.fdb';
INPUT '/usr/share/firebird/3.0/security.sql';
COMMIT;
CREATE USER SYSDBA PASSWORD '$admin_password' USING PLUGIN Srp;
CREATE USER ISSUEVIEW PASSWORD '$password' USING PLUGIN Srp;
COMMIT;
SQL
    make_database "$folder" "$folder/issueview_test.fdb"
    fb_isql "$folder" -user SYSDBA "$folder/issueview_test.fdb" <<'SQL'
SET TERM ^;
EXECUTE BLOCK AS
  DECLARE name VARCHAR(63);
BEGIN
  FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
      WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :name DO
    EXECUTE STATEMENT 'GRANT SELECT ON "' || name || '" TO ISSUEVIEW';
END^
SET TERM ;^
COMMIT;
SQL
    if [ "$(id -u)" -eq 0 ]; then chown -R "$server_user" "$folder"; fi
    port=
    for _ in 1 2 3 4 5; do
      port=$(free_port)
      if start_server "$folder" "$port"; then break; fi
      stop_server
      port=
    done
    if [ -z "$port" ]; then
      show_log "the server did not start"
      exit 1
    fi
    echo "$port" >"$dir/port"
    (
      umask 077
      cat >"$dir/env" <<ENV
FB_HOST=127.0.0.1
FB_PORT=$port
FB_PATH=$folder/issueview_test.fdb
FB_ALIAS=issueview_test
FB_DATABASE=127.0.0.1/$port:$folder/issueview_test.fdb
FB_USER=ISSUEVIEW
FB_PASSWORD=$password
FB_ADMIN_USER=SYSDBA
FB_ADMIN_PASSWORD=$admin_password
FB_LOCK=$folder/embedded-lock
ENV
    )
    [ "$(id -u)" -ne 0 ] || chmod 711 "$dir"
    ;;
  stop)
    [ -d "$dir" ] || exit 0
    stop_server
    folder=$(server_folder "$dir")
    rm -rf "$folder"/{lock,tmp,embedded-lock,intl,*.fdb,*.conf,server.*}
    remove_server_folder "$dir"
    ;;
  pause)
    stop_server
    ;;
  resume)
    # On the same port, which the clients know; a start that fails (the port
    # still held a moment by something else) is tried again.
    folder=$(server_folder "$dir")
    for attempt in 1 2 3; do
      if start_server "$folder" "$(cat "$dir/port")"; then break; fi
      stop_server
      if [ "$attempt" -eq 3 ]; then
        show_log "the server did not start again"
        exit 1
      fi
    done
    ;;
  freeze | thaw)
    pid=$(server_pid)
    if [ -z "$pid" ] || [ ! -d "/proc/$pid" ]; then
      echo "fb_server.sh: the server in $dir does not run" >&2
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
    # shellcheck disable=SC1091
    . "$dir/env"
    # isql takes the login from ISC_USER and ISC_PASSWORD (kept off its
    # command line).
    ISC_USER=$FB_ADMIN_USER ISC_PASSWORD=$FB_ADMIN_PASSWORD "$isql" -q -bail "$FB_DATABASE"
    ;;
  file)
    # Lock and temporary folders of this run only: no other process has the
    # file open meanwhile.
    file=$(cd "$(dirname "$dir")" && pwd)/$(basename "$dir")
    rm -f "$file"
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/issueview-fb-file.XXXXXX")
    trap 'rm -rf "$scratch"' EXIT
    mkdir "$scratch/lock" "$scratch/tmp"
    write_config "$scratch" 0
    make_database "$scratch" "$file" >/dev/null
    ;;
  *)
    echo "fb_server.sh: unknown command $command" >&2
    exit 2
    ;;
esac
