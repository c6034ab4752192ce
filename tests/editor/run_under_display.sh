#!/usr/bin/env bash
# Runs a GUI program on a private virtual display with a window manager (the
# framework's X code fails on a display without one), with HOME in a
# temporary folder so that no settings file of the user is read or written.
# The X server picks its own free display number, so several of these can
# start at once without racing for one.
set -euo pipefail
home=$(mktemp -d)
xvfb=
wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$home/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
    [ -s "$home/display" ] && break
    sleep 0.05
done
[ -s "$home/display" ] || { echo "the virtual display did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$home/display")"
export HOME="$home"
matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
wm=$!
# The window manager has taken the display once it owns the root window.
for _ in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
status=0
"$@" || status=$?
exit $status
