#!/usr/bin/env bash
# A throwaway three-node Galera cluster of MariaDB for the tests, on
# 127.0.0.1, in one folder DIR (node N's files in DIR/nodeN):
#
#   galera_cluster.sh start DIR         node 1 bootstraps a new cluster, nodes 2
#                                       and 3 join it in turn (a state snapshot
#                                       by rsync); the test role and database are
#                                       made on node 1; writes DIR/env
#   galera_cluster.sh stop DIR          stops every node and removes the data
#   galera_cluster.sh stop-node DIR N   stops node N cleanly: it leaves the
#                                       cluster, which goes on with the others
#   galera_cluster.sh kill DIR N...     kills the nodes at once (SIGKILL), as a
#                                       crash would: the others see them vanish
#   galera_cluster.sh start-node DIR N  starts node N again on its ports; it
#                                       rejoins the nodes that still form the
#                                       cluster (its primary component)
#   galera_cluster.sh facts DIR         one line for each node: its ports and
#                                       whether it runs; for a running node its
#                                       wsrep status: wsrep_ready,
#                                       wsrep_cluster_status, wsrep_cluster_size,
#                                       wsrep_local_state_comment
#   galera_cluster.sh sql DIR N [DATABASE]
#                                       runs the statements on standard input on
#                                       node N as its administrator, printing the
#                                       results as tab-separated lines
#
# Each node has four ports of its own, picked free (a node that cannot start
# on them is started again on others): the client's, the group
# communication's, the incremental state transfer's and the state snapshot's.
# The snapshot goes by rsync, the method of Debian's /usr/share/mysql/wsrep.cnf:
# rsync and socat come with mariadb-server, it needs no login, and it runs as
# the nodes' own user (mariabackup needs the mariadb-backup package and a
# login, mysqldump a login to a joiner that is already up). Each cluster has a name of its own, so that
# nodes of another cluster (a second copy of the suite) never join it. Reads
# are as Galera does them by default (wsrep_sync_wait=0): a node outside the
# primary component refuses them ("WSREP has not yet prepared node for
# application use"), and a read may not yet see a write committed on another
# node an instant before; a test that reads on one node what it wrote on
# another first makes a causal read there (SET SESSION wsrep_sync_wait=1),
# after which every read on that node sees the write. Waits poll the nodes'
# wsrep status, never a fixed time.
#
# DIR/env holds shell lines for a client that logs in as the test role with
# a password: GALERA_HOST, GALERA_NODE1_PORT .. GALERA_NODE3_PORT,
# GALERA_NODE1_SOCKET .. GALERA_NODE3_SOCKET, GALERA_HOSTS (the three nodes as
# host:port, separated by commas), GALERA_USER, GALERA_PASSWORD,
# GALERA_DATABASE (the tables of mariadb_tables.sql). Run as root, the nodes
# run as the `mysql` user.
set -euo pipefail

usage="usage: galera_cluster.sh start|stop|stop-node|kill|start-node|facts|sql DIR [N...]"
command=${1:?$usage}
dir=${2:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/server_common.sh"
. "$here/mariadb_common.sh"
# Absolute: the server's command line names its folder, by which it is found.
if [ "$command" = start ]; then mkdir -p "$dir"; fi
if [ -d "$dir" ]; then dir=$(cd "$dir" && pwd); fi

provider=/usr/lib/galera/libgalera_smm.so
if ! command -v mariadbd >/dev/null || [ ! -f "$provider" ] || ! command -v rsync >/dev/null; then
  echo "galera_cluster.sh: no Galera provider or MariaDB server (install mariadb-server, galera-4)" >&2
  exit 1
fi
nodes=(1 2 3)

node_folder() { echo "$(server_folder "$dir")/node$1"; }

# node_port N WHICH: node N's port (client, group, ist or sst).
node_port() {
  local ports
  read -r -a ports <"$(node_folder "$1")/ports"
  case $2 in
    client) echo "${ports[0]}" ;;
    group) echo "${ports[1]}" ;;
    ist) echo "${ports[2]}" ;;
    sst) echo "${ports[3]}" ;;
  esac
}

# node_config N: writes node N's my.cnf from the ports of all nodes.
node_config() {
  local n=$1 folder address="" k options
  folder=$(node_folder "$n")
  options="gmcast.listen_addr=tcp://127.0.0.1:$(node_port "$n" group)"
  options+=";ist.recv_addr=127.0.0.1:$(node_port "$n" ist);gcache.size=16M"
  for k in "${nodes[@]}"; do
    [ -f "$(node_folder "$k")/ports" ] || continue
    address+="${address:+,}127.0.0.1:$(node_port "$k" group)"
  done
  maria_config "$folder" "$(node_port "$n" client)" \
    "binlog_format=ROW" \
    "default_storage_engine=InnoDB" \
    "innodb_autoinc_lock_mode=2" \
    "wsrep_on=ON" \
    "wsrep_provider=$provider" \
    "wsrep_cluster_name=$(cat "$(server_folder "$dir")/name")" \
    "wsrep_cluster_address=gcomm://$address" \
    "wsrep_node_name=node$n" \
    "wsrep_node_address=127.0.0.1:$(node_port "$n" group)" \
    "wsrep_node_incoming_address=127.0.0.1:$(node_port "$n" client)" \
    "wsrep_provider_options=\"$options\"" \
    "wsrep_sst_method=rsync" \
    "wsrep_sst_receive_address=127.0.0.1:$(node_port "$n" sst)"
}

# wsrep_status N: node N's wsrep status as "ready status size state"; fails
# when the node does not answer. SHOW STATUS is answered also by a node
# outside the primary component, which refuses other statements.
wsrep_status() {
  maria_admin "$(node_folder "$1")" -N -B -e "SHOW GLOBAL STATUS WHERE Variable_name IN
      ('wsrep_ready', 'wsrep_cluster_status', 'wsrep_cluster_size', 'wsrep_local_state_comment')" \
    2>/dev/null | awk -F '\t' '{ v[$1] = $2 } END {
      if (NR < 4) exit 1
      print v["wsrep_ready"], v["wsrep_cluster_status"],
        v["wsrep_cluster_size"], v["wsrep_local_state_comment"] }'
}

# node_synced N SIZE: whether node N is ready, in the primary component, in
# step with it, and that component has SIZE nodes; 2 when the node has ended.
node_synced() {
  local folder
  folder=$(node_folder "$1")
  maria_running "$folder" || return 2
  [ "$(wsrep_status "$1")" = "ON Primary $2 Synced" ]
}

# launch_node N SIZE [OPTION...]: starts node N on its ports, waits until
# the cluster it is in has SIZE nodes.
launch_node() {
  local n=$1 size=$2
  shift 2
  node_config "$n"
  maria_launch "$(node_folder "$n")" "$@"
  wait_until 120 "node $n in step with a cluster of $size" node_synced "$n" "$size"
}

# start_new_node N SIZE [OPTION...]: node N on free ports, with a fresh data
# folder, tried again on other ports when it does not come up.
start_new_node() {
  local n=$1 size=$2 folder try
  shift 2
  folder=$(node_folder "$n")
  for try in 1 2 3 4 5; do
    if [ "$n" -eq 1 ]; then maria_init "$folder"; else mkdir -p "$folder/data" "$folder/tmp"; fi
    own_by_server "$folder" "$folder/data" "$folder/tmp"
    echo "$(free_port) $(free_port) $(free_port) $(free_port)" >"$folder/ports"
    if launch_node "$n" "$size" "$@"; then return 0; fi
    maria_stop "$folder"
    [ $try -eq 5 ] || rm -rf "$folder/data"
  done
  maria_show_log "$folder" "node $n did not come up"
  return 1
}

stop_all() {
  local n
  for n in "${nodes[@]}"; do
    if [ -d "$(node_folder "$n")" ]; then maria_stop "$(node_folder "$n")"; fi
  done
}

# check_node N: N names a node.
check_node() {
  case ${1:-} in
    1 | 2 | 3) ;;
    *) echo "galera_cluster.sh: no node ${1:-} (1, 2 or 3)" >&2; exit 2 ;;
  esac
}

case $command in
  start)
    stop_all  # one left over from a run that was cut short
    remove_server_folder "$dir"
    rm -rf "$dir"/node* "$dir/env" "$dir/name"
    folder=$(make_server_folder "$dir" issueview-galera)
    echo "issueview-$(new_password | cut -c1-8)" >"$folder/name"
    start_new_node 1 1 --wsrep-new-cluster
    password=$(new_password)
    maria_admin "$(node_folder 1)" <<SQL
CREATE USER issueview@'%' IDENTIFIED BY '$password';
CREATE DATABASE issueview_test CHARACTER SET utf8mb4;
GRANT ALL ON issueview_test.* TO issueview@'%';
SQL
    maria_admin "$(node_folder 1)" issueview_test <"$here/mariadb_tables.sql"
    start_new_node 2 2
    start_new_node 3 3
    (
      umask 077
      {
        echo "GALERA_HOST=127.0.0.1"
        hosts=""
        for n in "${nodes[@]}"; do
          echo "GALERA_NODE${n}_PORT=$(node_port "$n" client)"
          echo "GALERA_NODE${n}_SOCKET=$(node_folder "$n")/mysqld.sock"
          hosts+="${hosts:+,}127.0.0.1:$(node_port "$n" client)"
        done
        echo "GALERA_HOSTS=$hosts"
        echo "GALERA_USER=issueview"
        echo "GALERA_PASSWORD=$password"
        echo "GALERA_DATABASE=issueview_test"
      } >"$dir/env"
    )
    [ "$(id -u)" -ne 0 ] || chmod 711 "$dir"
    ;;
  stop)
    [ -d "$dir" ] || exit 0
    stop_all
    rm -rf "$(server_folder "$dir")"/node*/data "$(server_folder "$dir")"/node*/tmp
    remove_server_folder "$dir"
    ;;
  stop-node)
    check_node "${3:-}"
    maria_stop "$(node_folder "$3")"
    ;;
  kill)
    shift 2
    for n in "$@"; do check_node "$n"; done
    # All at once, then wait for each: the cluster sees them vanish together.
    for n in "$@"; do
      pid=$(maria_pid "$(node_folder "$n")")
      [ -z "$pid" ] || kill -KILL "$pid"
    done
    for n in "$@"; do maria_signal "$(node_folder "$n")" KILL; done
    ;;
  start-node)
    check_node "${3:-}"
    folder=$(node_folder "$3")
    if maria_running "$folder"; then exit 0; fi
    # The size of the primary component it joins: the running nodes and it.
    size=1
    for n in "${nodes[@]}"; do
      if [ "$n" != "$3" ] && maria_running "$(node_folder "$n")"; then size=$((size + 1)); fi
    done
    if ! launch_node "$3" "$size"; then
      maria_show_log "$folder" "node $3 did not rejoin the cluster"
      exit 1
    fi
    ;;
  facts)
    for n in "${nodes[@]}"; do
      folder=$(node_folder "$n")
      line="node$n client=$(node_port "$n" client) group=$(node_port "$n" group)"
      line+=" ist=$(node_port "$n" ist) sst=$(node_port "$n" sst)"
      if maria_running "$folder"; then
        read -r ready status size state <<<"$(wsrep_status "$n" || true)"
        line+=" running ready=${ready:-?} status=${status:-?} size=${size:-?} state=${state:-?}"
      else
        line+=" stopped"
      fi
      echo "$line"
    done
    ;;
  sql)
    check_node "${3:-}"
    maria_admin "$(node_folder "$3")" -N -B ${4:+"$4"}
    ;;
  *)
    echo "galera_cluster.sh: unknown command $command" >&2
    exit 2
    ;;
esac
