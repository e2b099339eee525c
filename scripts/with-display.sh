#!/usr/bin/env bash
# Runs a command with an X display: the one in DISPLAY when it answers, else a private Xvfb with
# the window-manager atoms JUCE expects (a bare Xvfb lacks them and windows can die with BadAtom).
# Its own questions to the display are bounded (a server that takes the connection and never
# answers would hold them for ever); the command's time is its caller's to bound (scripts/watchdog.sh).
set -euo pipefail

# A question to the display: a few seconds at most.
ask_display() { timeout 10 "$@"; }

if [ -n "${DISPLAY:-}" ] && ask_display xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi

display=""
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }

Xvfb "$display" -screen 0 1920x1080x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT

export DISPLAY="$display"
for _ in $(seq 1 100); do
    ask_display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done

# Atoms that JUCE's X11 windowing looks up without creating them: a missing one reads as None, and
# some are then used in requests anyway (WM_STATE when a window asks whether it is minimised, as
# every pop-up menu does when it shows), which a bare Xvfb answers with BadAtom and Xlib's default
# handler turns into an exit. The pop-up window types are there for menus, lists and tool tips.
atoms=(
    WM_STATE WM_CHANGE_STATE WM_PROTOCOLS WM_DELETE_WINDOW WM_TAKE_FOCUS UTF8_STRING
    _NET_SUPPORTED _NET_ACTIVE_WINDOW _NET_FRAME_EXTENTS _NET_REQUEST_FRAME_EXTENTS
    _NET_WM_NAME _NET_WM_ICON _NET_WM_PID _NET_WM_PING _NET_WM_USER_TIME
    _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_STATE_FULLSCREEN _NET_WM_STATE_MAXIMIZED_VERT
    _NET_WM_STATE_MAXIMIZED_HORZ _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR
    _NET_WM_ALLOWED_ACTIONS _NET_WM_ACTION_RESIZE _NET_WM_ACTION_FULLSCREEN _NET_WM_ACTION_MINIMIZE
    _NET_WM_ACTION_CLOSE
    _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_DIALOG _NET_WM_WINDOW_TYPE_COMBO
    _NET_WM_WINDOW_TYPE_POPUP_MENU _NET_WM_WINDOW_TYPE_DROPDOWN_MENU _NET_WM_WINDOW_TYPE_MENU
    _NET_WM_WINDOW_TYPE_TOOLTIP _NET_WM_WINDOW_TYPE_UTILITY _NET_WM_WINDOW_TYPE_NOTIFICATION
    _MOTIF_WM_HINTS
)
for atom in "${atoms[@]}"; do
    ask_display xprop -root -f "$atom" 32a -set "$atom" "$atom" >/dev/null 2>&1 || true
done

"$@"
