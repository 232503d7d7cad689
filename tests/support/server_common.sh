# What the scripts of the throwaway test servers share (sourced by
# pg_server.sh, mariadb_server.sh and galera_cluster.sh): the server's own
# user when run as root, a free port of 127.0.0.1, the folder a server's
# files live in, and a bounded wait that polls.

# as_server CMD...: runs CMD as the server's own user ($server_user when
# root, whoever runs this otherwise). The caller sets server_user first.
as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$server_user" -- "$@"; else "$@"; fi
}

# own_by_server PATH...: hands PATH to the server's user (when root).
own_by_server() {
  if [ "$(id -u)" -eq 0 ]; then chown "$server_user" "$@"; fi
}

# A port of 127.0.0.1 that nothing uses now, below the kernel's range of
# ephemeral ports (ip_local_port_range): the local ports of the machine's
# client connections come from that range, so one could take a paused
# server's port before it is resumed. Another program may still take the
# port before the server binds it: a server that then fails to start is
# started again on another port.
free_port() {
  python3 - <<'PY'
import random, socket
low = int(open("/proc/sys/net/ipv4/ip_local_port_range").read().split()[0])
candidates = range(10000, low) if low > 11000 else range(1024, 65536)
for port in random.sample(candidates, min(200, len(candidates))):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", port))
    except OSError:
        continue
    finally:
        s.close()
    print(port)
    break
else:
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    print(s.getsockname()[1])
PY
}

# The folder of the server's files (data, log, socket) for the script's
# folder DIR: DIR itself, or a folder of its own under /tmp, named in
# DIR/folder, when the server's user cannot reach DIR (a checkout under
# /root) or DIR's path is too long for a socket's name (108 bytes).
server_folder() {
  if [ -f "$1/folder" ]; then cat "$1/folder"; else echo "$1"; fi
}

# make_server_folder DIR PREFIX: makes DIR (and the /tmp folder when one is
# needed, named PREFIX.XXXXXX), owned by the server's user; prints the folder.
make_server_folder() {
  local dir=$1 prefix=$2 folder
  mkdir -p "$dir"
  own_by_server "$dir"
  chmod 700 "$dir"
  rm -f "$dir/folder"
  if [ ${#dir} -gt 70 ] || ! as_server test -x "$dir/." 2>/dev/null; then
    folder=$(mktemp -d "/tmp/$prefix.XXXXXX")
    own_by_server "$folder"
    echo "$folder" >"$dir/folder"
  fi
  server_folder "$dir"
}

# remove_server_folder DIR: removes the /tmp folder of DIR, if it has one.
remove_server_folder() {
  local folder
  folder=$(server_folder "$1")
  if [ "$folder" != "$1" ]; then rm -rf "$folder"; fi
  rm -f "$1/folder"
}

# Whether every thread of process PID is stopped (or a zombie: it runs no
# more either); 2 when it has ended.
all_stopped() {
  local task state
  [ -d "/proc/$1" ] || return 2
  for task in /proc/"$1"/task/*; do
    # The state follows the command name, which is in parentheses.
    state=$(sed 's/.*) //' "$task/stat" 2>/dev/null | cut -d' ' -f1) || continue
    case "$state" in "" | T | t | Z | X) ;; *) return 1 ;; esac
  done
}

# wait_until SECONDS WHAT CMD...: runs CMD until it succeeds, at most for
# SECONDS times IV_TEST_TIME_FACTOR; a guard against a hang, never a
# measure of speed. CMD returning 2 means it will never succeed (the server
# has ended): the wait ends at once. Returns 0, or 1 after saying what was
# waited for.
wait_until() {
  local seconds=$1 what=$2 status
  shift 2
  local deadline=$((SECONDS + seconds * ${IV_TEST_TIME_FACTOR:-1}))
  while true; do
    status=0
    "$@" || status=$?
    [ $status -ne 0 ] || return 0
    if [ $status -eq 2 ]; then
      echo "${0##*/}: $what: the server ended" >&2
      return 1
    fi
    if [ $SECONDS -ge $deadline ]; then
      echo "${0##*/}: $what: still not so after $((seconds * ${IV_TEST_TIME_FACTOR:-1})) s" >&2
      return 1
    fi
    sleep 0.2
  done
}

# A password of the test role for one run of a server.
new_password() {
  python3 -c 'import secrets; print(secrets.token_hex(16))'
}
