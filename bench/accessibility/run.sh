#!/usr/bin/env bash
# The long actions at N goods and N purchases timed without and with a screen reader listening
# on the accessibility bus (listener.py, registered for every event):
#  1. the cleanup of the real program ("Vyčistiť" databázu), from the menu to its message box on
#     the screen (cleanup.py), K times each way;
#  2. the exports, the backup, the restore and the cleanup in a window on the same X server and
#     buses, driven through the menu, each from its start to its final message (bench_stalls),
#     once each way.
#
#   bench/accessibility/run.sh [--build DIR] [--runs K] [--pocet N]
#
# Writes the data with the start-up benchmark's generator into a temporary directory; the virtual
# X server, the private session bus and the accessibility bus on it are set up as tests/e2e does.
# Builds nothing: DIR (default: build/ of this checkout) must hold the program,
# bench_startup_generator and bench_stalls. Needs Xvfb, xdotool, dbus-run-session, at-spi2-core and
# python3-pyatspi.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--inside" ]; then
    shift
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    trap 'kill "$launcher" 2>/dev/null || true' EXIT
    export PYTHONDONTWRITEBYTECODE=1
    build=$1 work=$2 runs=$3 pocet=$4
    echo "== the cleanup, from the menu to its message box"
    /usr/bin/python3 "$here/cleanup.py" "$build/src/oddelenie-hudba" "$work/data" "$work/run" "$runs"

    echo "== every long action, from its start to its final message (bench_stalls)"
    export QT_QPA_PLATFORM=xcb
    akcie=--akcie=katalog,nakupy,predaje,zaloha,obnova,cistenie
    echo "-- without assistive technology"
    "$build/bench/ui/bench_stalls" --pocet="$pocet" --opakovania=1 "$akcie" 2>/dev/null
    /usr/bin/python3 "$here/listener.py" "$work/events.tsv" >/dev/null &
    listener=$!
    sleep 1
    echo "-- with a screen reader"
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/bench/ui/bench_stalls" --pocet="$pocet" --opakovania=1 "$akcie" \
        2>/dev/null
    kill "$listener"
    wait "$listener" || true
    echo "   events the listener heard, the most frequent first:"
    head -n 8 "$work/events.tsv" | sed 's/^/     /'
    exit 0
fi

build=$here/../../build
runs=3
pocet=1000000
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --pocet) pocet=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--runs K] [--pocet N]" >&2; exit 2 ;;
    esac
done
build=$(realpath "$build")

work=$(mktemp -d)
displayfile=$(mktemp)
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work" "$displayfile"
}
trap cleanup EXIT

echo "writing $pocet goods and purchases" >&2
"$build/bench/startup/bench_startup_generator" "$work/data" "$pocet" --end "$(date +%F)"
# shellcheck source=../../tools/xvfb.sh
. "$here/../../tools/xvfb.sh"
start_xvfb "$displayfile" "$work/xvfb.log"
export XDG_RUNTIME_DIR="$work"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
dbus-run-session -- "$0" --inside "$build" "$work" "$runs" "$pocet" 2> >(grep -v "fd limit" >&2)
