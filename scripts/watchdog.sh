#!/usr/bin/env bash
# Runs a command with a bound on its time, so that a hang ends the test run with the place it hung
# instead of holding it, silent, until the CI's own limit. When the command is still running after
# SECONDS, the watchdog prints every thread's stack of each program the command started (gdb in
# batch mode), kills them all and fails.
#
#   scripts/watchdog.sh SECONDS [--name TEXT] [--output FILE] -- command [argument ...]
#
#   --name TEXT    what the messages call the command (default: its program's name)
#   --output FILE  the command's output and errors go to FILE; the watchdog's own messages and the
#                  stacks still go to the watchdog's standard error
#
# Exits with the command's status when it ends in time, 124 when it was stopped (as timeout(1)).
#
# The command runs in a process group of its own: the stacks and the kill reach every program it
# starts, through wrappers and pipes (scripts/with-display.sh and its Xvfb, a `| tee` inside a
# `bash -c`), and nothing of the caller's. The shells, tee, cat, sleep and Xvfb of the tree are listed
# but not dumped: their stacks say nothing about a hang. Without gdb (scripts/setup.sh installs it)
# each thread's kernel stack from /proc stands in.
set -uo pipefail

watchdog_usage() {
    echo "usage: watchdog.sh SECONDS [--name TEXT] [--output FILE] -- command [argument ...]" >&2
    exit 2
}

[ $# -ge 3 ] || watchdog_usage
seconds="$1"
shift
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || watchdog_usage
name=""
output=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case "$1" in
        --name) [ $# -ge 2 ] || watchdog_usage; name="$2"; shift 2 ;;
        --output) [ $# -ge 2 ] || watchdog_usage; output="$2"; shift 2 ;;
        *) watchdog_usage ;;
    esac
done
[ "${1:-}" = "--" ] || watchdog_usage
shift
[ $# -ge 1 ] || watchdog_usage
[ -n "$name" ] || name="$(basename "$1")"

say() { echo "watchdog: $*" >&2; }

# Job control on for the start only: the command becomes the leader of a process group of its own
# (its id is the group's), which the watchdog can dump and kill as a whole.
set -m
if [ -n "$output" ]; then
    "$@" >"$output" 2>&1 &
else
    "$@" &
fi
pid=$!
set +m
start=$SECONDS

timer=""
stop_timer() {
    if [ -n "$timer" ]; then
        kill "$timer" 2>/dev/null
        wait "$timer" 2>/dev/null
        timer=""
    fi
}

# The command's process tree: its group, and every descendant by parent (a program that made a
# group or a session of its own included), parents first.
process_tree() {
    ps -e -o pid=,ppid=,pgid= | awk -v root="$pid" '
        { parent[$1] = $2; group[$1] = $3; order[NR] = $1 }
        END {
            inTree[root] = 1; print root
            for (changed = 1; changed;) {
                changed = 0
                for (i = 1; i <= NR; ++i) {
                    p = order[i]
                    if (!(p in inTree) && (group[p] == root || (parent[p] in inTree))) {
                        inTree[p] = 1; print p; changed = 1
                    }
                }
            }
        }'
}

# Programs whose stacks say nothing about where a hang is: they wait for the program they run.
is_wrapper() {
    case "$1" in
        bash | sh | dash | tee | cat | sleep | Xvfb | xdpyinfo | xprop | timeout | setsid | watchdog.sh) return 0 ;;
        *) return 1 ;;
    esac
}

dump_stacks() {
    local p comm args dump
    for p in "$@"; do
        [ -d "/proc/$p" ] || continue
        comm="$(cat "/proc/$p/comm" 2>/dev/null || true)"
        args="$(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null || true)"
        if is_wrapper "$comm"; then
            say "process $p ($comm): $args [a wrapper: stack left out]"
            continue
        fi
        say "process $p ($comm): $args"
        say "---- stacks of process $p ($comm) ----"
        if command -v gdb >/dev/null; then
            # Bounded too: gdb itself must not become the hang.
            dump="$(timeout 120 gdb -q -nx -batch -p "$p" -iex 'set debuginfod enabled off' \
                -ex 'set pagination off' -ex 'set print thread-events off' -ex 'thread apply all bt' 2>&1)"
            echo "$dump" >&2
            if grep -q 'ptrace: Operation not permitted' <<<"$dump"; then
                say "gdb could not attach to $p: run as root, or allow it with" \
                    "'echo 0 > /proc/sys/kernel/yama/ptrace_scope'"
            fi
        else
            say "gdb is missing (scripts/setup.sh installs it): each thread's kernel stack instead"
            local task
            for task in "/proc/$p/task/"*; do
                echo "thread ${task##*/} ($(cat "$task/comm" 2>/dev/null)): waits in $(cat "$task/wchan" 2>/dev/null)" >&2
                cat "$task/stack" >&2 2>/dev/null || true
            done
        fi
        say "---- end of the stacks of process $p ----"
    done
}

# Still running processes of the command's group (zombies do not count: they have ended).
group_running() {
    ps -e -o pgid=,stat= | awk -v g="$pid" '$1 == g && $2 !~ /^Z/ { found = 1 } END { exit !found }'
}

kill_tree() {
    local tree=("$@") p
    kill -TERM -- "-$pid" 2>/dev/null
    for p in "${tree[@]}"; do kill -TERM "$p" 2>/dev/null; done
    for _ in $(seq 1 50); do
        group_running || break
        sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null
    for p in "${tree[@]}"; do kill -KILL "$p" 2>/dev/null; done
    wait "$pid" 2>/dev/null
}

# Interrupted itself (Ctrl-C, the CI cancelling): the command's group goes too, as it would have
# in the caller's group.
on_signal() {
    local signal="$1" code="$2"
    stop_timer
    say "$name: the watchdog got SIG$signal; stopping it"
    kill_tree $(process_tree)
    exit "$code"
}
trap 'on_signal INT 130' INT
trap 'on_signal TERM 143' TERM
trap 'on_signal HUP 129' HUP

sleep "$seconds" &
timer=$!

finished=""
wait -n -p finished "$pid" "$timer"
status=$?
if [ "$finished" = "$pid" ]; then
    stop_timer
    exit "$status"
fi
timer=""

say "$name still running after $seconds s: the stacks of its programs follow, then it is killed"
tree=($(process_tree))
dump_stacks "${tree[@]}"
kill_tree "${tree[@]}"
say "$name HUNG: no end after $seconds s; stopped after $((SECONDS - start)) s in all (stacks above)"
exit 124
