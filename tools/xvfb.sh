# Sourced by scripts that need a display of their own (tests/e2e/run.sh, bench/startup/run.sh).
#
# start_xvfb DISPLAYFILE LOG: starts a virtual X server, sets `xvfb` to its process and exports
# DISPLAY once it accepts clients. The server picks a free display itself and reports it, which
# leaves no window for a race with another server starting at the same time. Without -noreset it
# would reset whenever its last client leaves (the accessibility bus launcher is a short-lived
# first client) and refuse connections meanwhile.
start_xvfb() {
    local displayfile=$1 log=$2
    Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" >"$log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$displayfile" ] && break
        kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb failed to start:" >&2; cat "$log" >&2; return 1; }
        sleep 0.1
    done
    [ -s "$displayfile" ] || { echo "Xvfb did not report a display within 10 s" >&2; return 1; }
    export DISPLAY=":$(head -n1 "$displayfile")"
}
