#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests: started by the test run, stopped after it.
#   cluster.sh start DIR [durable]
#                          initdb (as the postgres user when run as root: initdb refuses root),
#                          the socket in DIR, no TCP, fsync off; commits answered before their
#                          log is written unless "durable" (a run that crashes the server needs it);
#                          every role is trusted but oddelenie_heslo, which gives its password
#   cluster.sh stop DIR    stops it and removes DIR
#   cluster.sh crash DIR   stops it as a power cut would (immediate: no shutdown checkpoint)
#   cluster.sh resume DIR  starts a cluster made by start again, as it was left
set -euo pipefail
action=$1
dir=$2
durable=${3:-}
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_owner() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
run_server() {
    local commit="-c synchronous_commit=off"
    [ -e "$dir/durable" ] && commit=""
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off $commit -c full_page_writes=off -c max_connections=200" start >/dev/null
}
case "$action" in
start)
    if [ -e "$dir/data/postmaster.pid" ]; then as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true; fi
    rm -rf "$dir"
    mkdir -p "$dir"
    chmod 0755 "$dir"
    [ "$durable" = durable ] && touch "$dir/durable"
    [ "$(id -u)" = 0 ] && chown postgres: "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth=trust --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    # One role must give its password, as on a server a till reaches over the network.
    sed -i '1i local all oddelenie_heslo scram-sha-256' "$dir/data/pg_hba.conf"
    run_server
    echo "PostgreSQL running, socket in $dir"
    ;;
crash)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
    ;;
resume)
    run_server
    ;;
stop)
    if [ -e "$dir/data/postmaster.pid" ]; then
        as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null
    fi
    rm -rf "$dir"
    ;;
esac
