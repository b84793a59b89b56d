#!/bin/sh
# Times the start of smetka and of the minimal Qt Widgets program under a private Xvfb.
# Usage: bench/startup/run.sh <build dir> [runs]; prints the watcher's lines.
set -eu
# As on any desktop, the programs start with a session bus: a private one, without which the
# accessibility bridge's D-Bus autolaunch (with dbus-x11 installed) would add its own start to
# every run and the figures would mean nothing.
if [ -z "${SMETKA_PRIVATE_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || {
        echo "dbus-run-session is missing (package dbus-daemon; make bench installs it)" >&2
        exit 1
    }
    SMETKA_PRIVATE_BUS=1 exec dbus-run-session -- sh "$0" "$@"
fi
build=${1:-build}
runs=${2:-${STARTUP_RUNS:-25}}
watcher=$build/bench/startup/watch_startup
floor=$build/bench/startup/startup_floor
[ -x "$watcher" ] && [ -x "$floor" ] || {
    echo "the start-up watcher is not built (it needs libxcb1-dev; make bench installs it)" >&2
    exit 1
}

scratch=$(mktemp -d)
xvfb=""
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
# -displayfd picks a free display and writes its number once the server accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
tries=0
until [ -s "$scratch/display" ]; do
    tries=$((tries + 1))
    [ "$tries" -le 100 ] || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
DISPLAY=:$(head -n 1 "$scratch/display")
export DISPLAY
unset QT_QPA_PLATFORM
"$watcher" "$runs" "$floor" "$build/bin/smetka"
