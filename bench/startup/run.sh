#!/usr/bin/env bash
# Start-up of the real program on databases of growing size, timed from outside.
#
#   bench/startup/run.sh [--build DIR] [--runs K] [--sizes 0,100000,1000000] [--seed S]
#
# For each size N it writes N goods and N purchases of three lines into a fresh directory, then
# K times: reads both files with cat, and starts the program there on a virtual X server of its
# own, waits for its first paint, asks the window to close as its close box does and waits for the
# process to end. An empty start (N = 0) is always measured. The markdown table goes to standard
# output, progress to standard error. See README.md beside this script for what each figure is.
#
# Builds and installs nothing: DIR (default: build/ of this checkout) must hold the program and
# the targets bench_startup_generator and bench_startup_probe.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
title="Nákupno-predajné oddelenie - Hudba"

if [ "${1:-}" = "--inside" ]; then
    # Second stage, inside the private session bus: the measurements.
    shift
    build=$1 work=$2 runs=$3 sizes=$4 seed=$5
    program=$build/src/oddelenie-hudba
    generator=$build/bench/startup/bench_startup_generator
    probe=$build/bench/startup/bench_startup_probe
    results=$work/results.tsv
    log=$work/program.log
    today=$(date +%F)
    load_before=$(cut -d' ' -f1-3 /proc/loadavg)
    : >"$results"

    # Slovak, as the program's users have it; Qt takes its locale from these variables whether or
    # not the C library has it installed. Only the measured processes get them.
    run_program() {
        env LC_ALL=sk_SK.UTF-8 LANG=sk_SK.UTF-8 LANGUAGE=sk QT_QPA_PLATFORM=xcb \
            "$probe" window "$title" "$program" 2>>"$log" || {
            echo "the program failed to start or end; its last output:" >&2
            tail -n 20 "$log" >&2
            exit 1
        }
    }

    for n in $sizes; do
        dir=$work/n$n
        echo "N=$n: writing the databases" >&2
        "$generator" "$dir" "$n" --seed "$seed" --end "$today"
        # On the disk before timing starts, so that write-back does not run during the starts.
        sync "$dir/tovar.dtb" "$dir/nakupy.dtb"
        bytes=$(($(stat -c %s "$dir/tovar.dtb") + $(stat -c %s "$dir/nakupy.dtb")))
        k=$runs
        [ -n "$k" ] || { [ "$n" -ge 1000000 ] && k=3 || k=5; }
        cd "$dir"
        if [ "$n" -eq 0 ]; then
            # One start that is not counted: the libraries reach the page cache and the session
            # bus starts what the first Qt program asks it for.
            run_program >/dev/null
        fi
        for r in $(seq "$k"); do
            out=$("$probe" command cat tovar.dtb nakupy.dtb)
            read -r cat_ms cat_kib cat_cpu <<<"$out"
            out=$(run_program)
            read -r mapped first last close kib first_cpu cpu <<<"$out"
            printf '%s\t%s\tcat\t%s\t%s\t%s\n' "$n" "$bytes" "$cat_ms" "$cat_kib" "$cat_cpu" >>"$results"
            printf '%s\t%s\tstart\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$n" "$bytes" "$mapped" "$first" "$last" "$close" \
                "$kib" "$first_cpu" "$cpu" >>"$results"
            echo "N=$n run $r/$k: first paint $first ms, peak $kib KiB, close to exit $close ms," \
                "processor $first_cpu ms to the first paint, $cpu ms in all; cat $cat_ms ms" >&2
        done
        cd "$work"
        rm -rf "$dir"
    done
    python3 "$here/table.py" "$results"
    # Other work on the machine shows in the spread of the figures.
    echo
    echo "Measured $(date '+%F %R') on $(nproc) CPUs; load average (1, 5, 15 min) $load_before before," \
        "$(cut -d' ' -f1-3 /proc/loadavg) after."
    exit 0
fi

usage() {
    echo "usage: $0 [--build DIR] [--runs K] [--sizes 0,100000,1000000] [--seed S]" >&2
    exit 2
}
build=$(cd "$here/../.." && pwd)/build
runs=""
sizes=0,100000,1000000
seed=1
while [ $# -gt 0 ]; do
    case $1 in
        --build) [ $# -ge 2 ] || usage; build=$2; shift 2 ;;
        --runs) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage; runs=$2; shift 2 ;;
        --sizes) [[ ${2:-} =~ ^[0-9]+(,[0-9]+)*$ ]] || usage; sizes=$2; shift 2 ;;
        --seed) [[ ${2:-} =~ ^[0-9]+$ ]] || usage; seed=$2; shift 2 ;;
        *) usage ;;
    esac
done
build=$(realpath "$build")
for f in src/oddelenie-hudba bench/startup/bench_startup_generator bench/startup/bench_startup_probe; do
    [ -x "$build/$f" ] || { echo "$build/$f is missing: build it first" >&2; exit 1; }
done
for c in Xvfb dbus-run-session python3; do
    command -v "$c" >/dev/null || { echo "$c is missing" >&2; exit 1; }
done
# The empty start first, every size once, smallest first.
sizes=$(printf '0\n%s\n' "${sizes//,/$'\n'}" | sort -n -u | tr '\n' ' ')

work=$(mktemp -d -t oddelenie-startup.XXXXXX)
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# An X server of our own, as the end-to-end test starts it.
# shellcheck source=../../tools/xvfb.sh
. "$here/../../tools/xvfb.sh"
start_xvfb "$work/display" "$work/xvfb.log"

# A private session bus, and nothing of the caller's desktop session.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
dbus-run-session -- "$0" --inside "$build" "$work" "$runs" "$sizes" "$seed"
