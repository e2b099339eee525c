#!/usr/bin/env bash
# A display of its own for a command (scripts/with-display.sh), with no display to borrow:
# - four runs started at once each get the Xvfb that they started, and keep it answering through
#   the command's life while the others end one after another;
# - Ctrl-C (SIGINT to the foreground process group, as a terminal sends it) early in its start-up
#   ends it within seconds with the interrupt's status, its Xvfb, its temporary files and the
#   server's lock gone, and the command never run;
# - a display that another server holds is refused, even when the server started reports it;
# - the command's exit status comes through.
# The test run's own display (ctest runs under with-display.sh) is neither used nor disturbed: the
# runs here see no DISPLAY.
#   with_display_tests.sh WITH_DISPLAY
set -uo pipefail

with_display="$1"
source "$(dirname "$0")/script-test.sh"
other_server=""
script_test_cleanup() { [ -z "$other_server" ] || kill "$other_server" 2>/dev/null; }
unset DISPLAY
# The runs' temporary files go here, to look for what they leave.
mkdir "$work/tmp"
export TMPDIR="$work/tmp"

# The command of a run: the display it was given is the server that this very run started (an
# Xvfb whose parent is the command's own, with-display.sh, listens on the display's socket) and it
# stays so and answers, checked every 0.2 s, until the command ends: once all the runs have reached
# it, SECONDS later. Prints what went wrong and fails.
cat >"$work/own-display.sh" <<'SH'
set -u
ready="$1" runs="$2" seconds="$3"
n="${DISPLAY#:}"
own_display() {
    local server inodes
    server="$(pgrep -P "$PPID" -x Xvfb)" || { echo "$DISPLAY: with-display.sh $PPID runs no Xvfb"; return 1; }
    inodes="$(find "/proc/$server/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n')"
    awk -v path="/tmp/.X11-unix/X$n" -v inodes="$inodes" '
        BEGIN { k = split(inodes, list, "\n"); for (i = 1; i <= k; ++i) own[list[i]] = 1 }
        ($8 == path || $8 == "@" path) && ($7 in own) { found = 1 }
        END { exit !found }' /proc/net/unix ||
        { echo "$DISPLAY is not the Xvfb of with-display.sh $PPID ($(ps -o pid=,args= -p "$server"))"; return 1; }
    timeout 10 xdpyinfo >/dev/null 2>&1 || { echo "$DISPLAY does not answer"; return 1; }
}
own_display || exit 1
touch "$ready/$$"
for _ in $(seq 1 200); do
    [ "$(ls "$ready" | wc -l)" -ge "$runs" ] && break
    sleep 0.1
done
end=$((SECONDS + seconds))
while [ $SECONDS -lt "$end" ]; do
    own_display || exit 1
    sleep 0.2
done
SH

# Sleeps of lengths of this run's own mark the programs that a run must not leave.
command_mark="$((1000000000 + $$ * 10))"

# Four at once, ending 1, 2, 3 and 4 s after the last has its display.
mkdir "$work/ready"
runs=()
for i in 1 2 3 4; do
    bash "$with_display" bash "$work/own-display.sh" "$work/ready" 4 "$i" >"$work/run$i.log" 2>&1 &
    runs+=($!)
done
for i in 1 2 3 4; do
    wait "${runs[$((i - 1))]}"
    status=$?
    [ "$status" -eq 0 ] || fail "four runs at once: run $i (ending ${i} s after the others started) exited with $status: $(tr '\n' ' ' <"$work/run$i.log")"
done

# Lock files of X servers that no longer run: one that this test's runs leave is new among them.
stale_locks() {
    local lock server
    for lock in /tmp/.X*-lock; do
        [ -e "$lock" ] || continue
        server="$(tr -d ' \n' <"$lock" 2>/dev/null)"
        [ -n "$server" ] && kill -0 "$server" 2>/dev/null || echo "$lock"
    done
}
stale_before="$(stale_locks)"

# Whether a program of the session SID still runs (zombies have ended: the session's leader stays
# one until this script waits for it).
session_running() {
    ps -e -o sid=,stat= | awk -v sid="$1" '$1 == sid && $2 !~ /^Z/ { found = 1 } END { exit !found }'
}

# Ctrl-C 0.2 s and 0.5 s into a run, in its start-up, and while it asks a display that never
# answers (a stand-in xdpyinfo on PATH that waits for ever; the question's own bound is 10 s): a
# script of its own session, as a terminal's foreground job (env gives it the default SIGINT that a
# background job here lacks). The command it must not reach is a sleep of a length of its own.
#   name | a folder of stand-ins put first on PATH | what comes before the Ctrl-C | seconds to end in
mkdir "$work/silent-display"
printf '#!/bin/sh\nexec sleep %s\n' "$((command_mark + 2))" >"$work/silent-display/xdpyinfo"
chmod +x "$work/silent-display/xdpyinfo"
asks_the_display() {
    for _ in $(seq 1 300); do
        pgrep -s "$script" -fx "sleep $((command_mark + 2))" >/dev/null && return
        sleep 0.1
    done
}
interrupt_cases=(
    "0.2 s into a run||sleep 0.2|10"
    "0.5 s into a run||sleep 0.5|10"
    "while it asks a display that never answers|$work/silent-display|asks_the_display|5"
)
microseconds() { echo "${EPOCHREALTIME//[!0-9]/}"; }
for entry in "${interrupt_cases[@]}"; do
    IFS='|' read -r case stand_ins before within <<<"$entry"
    rm -rf "${TMPDIR:?}/"*
    PATH="${stand_ins:+$stand_ins:}$PATH" env --default-signal=INT,QUIT setsid bash "$with_display" sleep "$command_mark" \
        >"$work/ctrl-c.log" 2>&1 &
    script=$!
    $before
    kill -INT -- "-$script"
    deadline=$(($(microseconds) + within * 1000000))
    while session_running "$script" && [ "$(microseconds)" -lt "$deadline" ]; do sleep 0.1; done
    if session_running "$script"; then
        fail "Ctrl-C $case: still running $within s after: $(ps -o pid=,stat=,args= -s "$script" | tr '\n' ';')"
        pkill -KILL -s "$script"
    fi
    wait "$script"
    status=$?
    [ "$status" -eq 130 ] || fail "Ctrl-C $case: it exited with $status, not 130: $(cat "$work/ctrl-c.log")"
    [ -z "$(ls -A "$TMPDIR")" ] || fail "Ctrl-C $case: temporary files left: $(ls -A "$TMPDIR")"
    left="$(comm -13 <(echo "$stale_before" | sort) <(stale_locks | sort))"
    [ -z "$left" ] || fail "Ctrl-C $case: the lock of a server that has ended left: $left"
done

# A server that reports a display another server holds (here a real Xvfb of this test's own and a
# stand-in Xvfb on PATH that reports its number): refused, the command not run.
Xvfb -displayfd 3 -nolisten tcp 3>"$work/other-display" >/dev/null 2>&1 &
other_server=$!
for _ in $(seq 1 300); do
    read -r other <"$work/other-display" && break
    sleep 0.1
done
mkdir "$work/stand-in"
cat >"$work/stand-in/Xvfb" <<SH
#!/bin/sh
echo "${other:-}" >&3
exec sleep $((command_mark + 1))
SH
chmod +x "$work/stand-in/Xvfb"
PATH="$work/stand-in:$PATH" bash "$with_display" touch "$work/ran" 2>"$work/refused.log"
status=$?
[ "$status" -eq 1 ] && [ ! -e "$work/ran" ] ||
    fail "a display that another server holds: with-display.sh exited with $status, the command $([ -e "$work/ran" ] && echo ran || echo "did not run"): $(cat "$work/refused.log")"
kill "$other_server"
wait "$other_server"

# The command's exit status.
bash "$with_display" sh -c 'exit 7'
status=$?
[ "$status" -eq 7 ] || fail "a command that exits with 7: with-display.sh exited with $status"
[ -z "$(ls -A "$TMPDIR")" ] || fail "a run that ended: temporary files left: $(ls -A "$TMPDIR")"

exit $((failures > 0))
