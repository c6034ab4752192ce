#!/usr/bin/env bash
# Runs a GUI program on a private virtual display with a window manager (the
# framework's X code fails on a display without one), with HOME in a
# temporary folder so that no settings file of the user is read or written.
set -euo pipefail
if [ -z "${ORVEL_ON_DISPLAY:-}" ]; then
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    HOME="$home" ORVEL_ON_DISPLAY=1 xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$@"
    exit $?
fi
matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true' EXIT
# The window manager has taken the display once it owns the root window.
for _ in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
"$@"
