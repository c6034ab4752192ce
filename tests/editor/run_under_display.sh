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
# The window manager has taken the display once it owns the root window; on a
# loaded machine that can take seconds, and without it the program fails.
ready=0
for _ in $(seq 1 300); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then ready=1; break; fi
    sleep 0.1
done
[ "$ready" = 1 ] || { echo "the window manager did not take the virtual display" >&2; exit 1; }
"$@"
