#!/usr/bin/env bash
# Tills sharing a PostgreSQL server, on a throwaway cluster of this script's own.
#
#   bench/server/run.sh [--build DIR] [--runs K] [--size N] [--seed S]
#
# 1. bench_server on empty databases: how soon a goods change stored at one till is seen at another
#    (50 changes), and 10 tills at once making 10,000 sales and 1,000 changes of the same 10 albums,
#    checked afterwards with plain SQL; sales waiting in an outbox sent; and how long the till's
#    thread goes without turning its event loop while its line stalls or is cut, and while it
#    catches up.
# 2. A database filled with N goods and N purchases (default 1,000,000) by bench_server_fill; the
#    real program started on it K times (default 3) and timed to its first paint as
#    bench/startup/run.sh times it on the files, after K starts on an empty database.
# 3. The change seen at another till again, on the filled database.
# 4. That shop moved off the server into a file pair (the program's --export-zo-servera) and onto an
#    empty database again (bench_server_import, the call of "Preniesť databázy na server..."), each
#    timed; the pair exported from there must be the same bytes.
# The figures go to standard output, progress to standard error. See README.md beside this script.
#
# Builds and installs nothing: DIR (default: build/ of this checkout) must hold the program and the
# targets bench_server, bench_server_fill, bench_server_import and bench_startup_probe. The cluster (tests/server/cluster.sh),
# its virtual X server and its temporary folder end with the script, whichever way it ends.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
title="Nákupno-predajné oddelenie - Hudba"

if [ "${1:-}" = "--inside" ]; then
    # Second stage, inside a private session bus: the starts of the program, timed by the probe.
    shift
    build=$1 work=$2 runs=$3 size=$4 server=$5
    program=$build/src/oddelenie-hudba
    probe=$build/bench/startup/bench_startup_probe
    log=$work/program.log
    mkdir -p "$work/cwd"
    start() {
        env LC_ALL=sk_SK.UTF-8 LANG=sk_SK.UTF-8 LANGUAGE=sk QT_QPA_PLATFORM=xcb \
            "$probe" window "$title" "$program" "$@" 2>>"$log"
    }
    # Each home of the data in turn: the server loaded in full (the till's copy removed before each
    # start), the server from the copy the start before left, and the same shop as the file pair.
    for home in server copy files; do
        for db in empty shop; do
            n=0
            [ "$db" = shop ] && n=$size
            mb=$(psql -XAtqc "SELECT pg_database_size('$db') / 1e6" "$server dbname=postgres")
            args=(--server "$server dbname=$db")
            cd "$work/cwd"
            if [ "$home" = files ]; then
                cd "$work/files-$db"
                args=()
            fi
            if [ "$home" != copy ]; then
                # One start that is not counted: it prepares the empty database as a first start
                # does, the libraries and files reach the page cache, the session bus starts what
                # Qt asks for, and the till's copy is written.
                start "${args[@]}" >/dev/null
            fi
            for r in $(seq "$runs"); do
                [ "$home" = server ] && rm -rf "$work/cwd"/kopia-servera-*
                out=$(start "${args[@]}") || {
                    echo "the program failed to start or end ($home); its last output:" >&2
                    tail -n 20 "$log" >&2
                    exit 1
                }
                read -r mapped first last close kib first_cpu cpu <<<"$out"
                printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$home" "$n" "$mb" "$mapped" "$first" "$last" \
                    "$close" "$kib" "$first_cpu" "$cpu" >>"$work/starts.tsv"
                echo "$home, N=$n run $r/$runs: first paint $first ms, peak $kib KiB, processor $first_cpu ms" \
                    "to the first paint, $cpu ms in all" >&2
            done
        done
    done
    exit 0
fi

usage() {
    echo "usage: $0 [--build DIR] [--runs K] [--size N] [--seed S]" >&2
    exit 2
}
build=$(cd "$here/../.." && pwd)/build
runs=3
size=1000000
seed=0.5
while [ $# -gt 0 ]; do
    case $1 in
        --build) [ $# -ge 2 ] || usage; build=$2; shift 2 ;;
        --runs) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage; runs=$2; shift 2 ;;
        --size) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage; size=$2; shift 2 ;;
        --seed) [[ ${2:-} =~ ^(0(\.[0-9]+)?|1)$ ]] || usage; seed=$2; shift 2 ;;
        *) usage ;;
    esac
done
build=$(realpath "$build")
for f in src/oddelenie-hudba bench/server/bench_server bench/server/bench_server_fill \
    bench/server/bench_server_import bench/startup/bench_startup_probe; do
    [ -x "$build/$f" ] || { echo "$build/$f is missing: build it first" >&2; exit 1; }
done
for c in Xvfb dbus-run-session psql python3 bc /usr/bin/time; do
    command -v "$c" >/dev/null || { echo "$c is missing" >&2; exit 1; }
done

# A short folder: the server's socket lies in it, and a socket's path is short.
work=$(mktemp -d /tmp/odb.XXXXXX)
chmod 755 "$work"
cluster=$work/pg
xvfb=""
cleanup() {
    "$here/../../tests/server/cluster.sh" stop "$cluster" || true
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
"$here/../../tests/server/cluster.sh" start "$cluster" >&2
server="host=$cluster user=postgres"
export ODDELENIE_BENCH_PG=$server

echo "== Empty databases: a change seen at another till, and 10 tills at once" >&2
"$build/bench/server/bench_server" --benchmark_filter='prazdna|DesatPokladnic|OdoslanieCakajucich|OknoNecaka'

echo "== A database of $size goods and $size purchases" >&2
psql -Xqc "CREATE DATABASE empty" -c "CREATE DATABASE shop" "$server dbname=postgres"
"$build/bench/server/bench_server_fill" "$server dbname=shop" "$size" --seed "$seed"

echo "== The same shop as a file pair, for the start on the files" >&2
mkdir "$work/files-empty" "$work/files-shop"
"$build/src/oddelenie-hudba" --server "$server dbname=shop" --export-zo-servera "$work/files-shop" >&2

echo "== The program's start on the server, from its copy and on the files" >&2
# An X server of our own, as bench/startup/run.sh starts it.
# shellcheck source=../../tools/xvfb.sh
. "$here/../../tools/xvfb.sh"
start_xvfb "$work/display" "$work/xvfb.log"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
dbus-run-session -- "$0" --inside "$build" "$work" "$runs" "$size" "$server"

echo "== The filled database: a change seen at another till" >&2
ODDELENIE_BENCH_PG_FILLED=shop "$build/bench/server/bench_server" --benchmark_filter=naplnena

echo "== The filled shop moved off the server and onto it again" >&2
timed() {
    # Wall time in seconds and peak memory in MiB of one command, printed after its own output.
    local start end
    start=$(date +%s.%N)
    /usr/bin/time -f "%M" -o "$work/rss" "$@"
    end=$(date +%s.%N)
    printf '%.1f s wall, peak %.0f MiB\n' "$(echo "$end - $start" | bc)" "$(echo "$(cat "$work/rss") / 1024" | bc -l)"
}
mkdir "$work/export" "$work/back"
echo "Export of $size + $size (oddelenie-hudba --export-zo-servera):"
timed "$build/src/oddelenie-hudba" --server "$server dbname=shop" --export-zo-servera "$work/export"
ls -l "$work/export"
psql -Xqc "CREATE DATABASE moved" "$server dbname=postgres"
echo "Import of that pair onto an empty database (bench_server_import):"
timed "$build/bench/server/bench_server_import" "$server dbname=moved" "$work/export"
"$build/src/oddelenie-hudba" --server "$server dbname=moved" --export-zo-servera "$work/back"
cmp "$work/export/tovar.dtb" "$work/back/tovar.dtb" && cmp "$work/export/nakupy.dtb" "$work/back/nakupy.dtb" &&
    echo "The pair exported after the import is the same bytes."

echo
python3 - "$work/starts.tsv" <<'EOF'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    home, n, mb, *figures = line.split("\t")
    runs.setdefault((home, int(n)), (float(mb), []))[1].append([float(x) for x in figures])
def spread(values):
    return " / ".join(f"{v:,.0f}" for v in (min(values), statistics.median(values), max(values)))
names = {"server": "server, full load", "copy": "server, from the copy", "files": "files"}
print("| start | N goods + N purchases | database, MB | runs | window mapped, ms | first paint, ms "
      "| close to exit, ms | peak RSS, MiB | processor time to first paint / in all, s |")
print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
for (home, n), (mb, rs) in sorted(runs.items(), key=lambda kv: (kv[0][1], list(names).index(kv[0][0]))):
    col = lambda i: [r[i] for r in rs]
    print(f"| {names[home]} | {n:,} | {mb:,.0f} | {len(rs)} | {statistics.median(col(0)):,.0f} | {spread(col(1))} "
          f"| {statistics.median(col(3)):,.0f} | {statistics.median(col(4)) / 1024:,.1f} "
          f"| {statistics.median(col(5)) / 1000:.2f} / {statistics.median(col(6)) / 1000:.2f} |")
print()
print("First paint: min / median / max over the runs, from the start of the process; the others the median. "
      "Processor time is the program's only: the server's backend works besides it.")
EOF
echo
echo "Measured $(date '+%F %R') on $(nproc) CPUs; load average (1, 5, 15 min) $load_before before," \
    "$(cut -d' ' -f1-3 /proc/loadavg) after."
