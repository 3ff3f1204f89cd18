#!/usr/bin/env bash
# End-to-end test of the built program: usage run.sh PROGRAM ARTIFACT_DIR [SCENARIO...]
#
# Gives the driver a display and the buses it needs, all of its own, so that it runs the same on
# a desktop and on a build machine without any: a virtual X server, a private session bus and the
# accessibility bus on it. Screenshots and program logs of failed scenarios go to ARTIFACT_DIR.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--inside" ]; then
    # Second stage, inside the private session bus.
    shift
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    trap 'kill "$launcher" 2>/dev/null || true' EXIT
    # Debian's interpreter: it has the GObject bindings that the accessibility client needs. No
    # byte-code files in the source tree.
    export PYTHONDONTWRITEBYTECODE=1
    status=0
    /usr/bin/python3 "$here/e2e.py" "$@" || status=$?
    exit "$status"
fi

if [ $# -lt 2 ]; then
    echo "usage: $0 PROGRAM ARTIFACT_DIR [SCENARIO...]" >&2
    exit 2
fi
program=$(realpath "$1")
artifacts=$(realpath -m "$2")
shift 2
mkdir -p "$artifacts"

displayfile=$(mktemp)
runtime=$(mktemp -d)
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$displayfile" "$runtime"
}
trap cleanup EXIT
# shellcheck source=../../tools/xvfb.sh
. "$here/../../tools/xvfb.sh"
start_xvfb "$displayfile" "$artifacts/xvfb.log"

# A private session bus, and no trace of the caller's desktop session. No window manager runs:
# a window gets the keyboard when it is clicked.
export XDG_RUNTIME_DIR="$runtime"
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
status=0
dbus-run-session -- "$0" --inside "$program" "$artifacts" "$@" || status=$?
exit "$status"
