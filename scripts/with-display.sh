#!/usr/bin/env bash
# Runs a command with an X display: the one in DISPLAY when it answers, else a private Xvfb with
# the window-manager atoms JUCE expects (a bare Xvfb lacks them and windows can die with BadAtom).
# The server picks a free display number itself (-displayfd), so runs that start at once (two
# clones, parallel CI jobs) each get their own; a number picked here from the lock files could be
# taken by another run before its server starts, and the command would run on the other's display.
# Its own questions to the display are bounded (a server that takes the connection and never
# answers would hold them for ever); the command's time is its caller's to bound (scripts/watchdog.sh).
# Interrupted (Ctrl-C, a TERM) at any point, its start-up included, it stops its Xvfb, removes its
# temporary files and ends by the same signal (130 for Ctrl-C), without running the command.
set -euo pipefail

xvfb_pid=""
work=""
stop_display() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
    if [ -n "$work" ]; then
        rm -rf "$work"
        work=""
    fi
}
end_by_signal() {
    trap - "$1" EXIT
    stop_display
    kill -s "$1" $$
}
trap stop_display EXIT
trap 'end_by_signal INT' INT
trap 'end_by_signal TERM' TERM
trap 'end_by_signal HUP' HUP

# A question to the display: a few seconds at most. In the script's process group (--foreground):
# timeout would otherwise move itself and the question to a group of their own, which Ctrl-C does
# not reach, and the script runs its trap only once the question has ended.
ask_display() { timeout --foreground -k 2 10 "$@"; }

if [ -n "${DISPLAY:-}" ] && ask_display xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi

# The server writes the number it took to the file once it accepts connections.
work="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
n=""
for _ in $(seq 1 300); do
    read -r n <"$work/display" && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
rm -rf "$work"
work=""
[[ "$n" =~ ^[0-9]+$ ]] || { echo "with-display.sh: Xvfb did not start" >&2; exit 1; }
# The display's socket is one of the started server's open files: the server answering there is
# this one, not another that holds the number.
serves_display() {
    local inodes
    inodes="$(find "/proc/$xvfb_pid/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n')"
    awk -v path="/tmp/.X11-unix/X$1" -v inodes="$inodes" '
        BEGIN { n = split(inodes, list, "\n"); for (i = 1; i <= n; ++i) own[list[i]] = 1 }
        ($8 == path || $8 == "@" path) && ($7 in own) { found = 1 }
        END { exit !found }' "/proc/$xvfb_pid/net/unix"
}
serves_display "$n" || { echo "with-display.sh: display :$n is not the Xvfb started here ($xvfb_pid)" >&2; exit 1; }
export DISPLAY=":$n"
ask_display xdpyinfo >/dev/null 2>&1 || { echo "with-display.sh: Xvfb on $DISPLAY does not answer" >&2; exit 1; }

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

# Not exec: the server goes when the command ends. Its status is the script's.
status=0
"$@" || status=$?
exit "$status"
