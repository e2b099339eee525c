#!/usr/bin/env bash
# Runs a command with a bound on its time, so that a hang ends the test run with the place it hung
# instead of holding it, silent, until the CI's own limit. When the command is still running after
# SECONDS, the watchdog prints every thread's stack of each program the command started (gdb in
# batch mode), kills them all and fails.
#
#   scripts/watchdog.sh SECONDS [--name TEXT] [--output FILE] [--hung-file FILE] -- command [argument ...]
#
#   --name TEXT       what the messages call the command (default: its program's name)
#   --output FILE     the command's output and errors go to FILE; the watchdog's own messages and
#                     the stacks still go to the watchdog's standard error
#   --hung-file FILE  written when the command is stopped at its bound (removed at the start): a
#                     caller tells a hang from a command that exits with 124 itself
#
# OSTREL_WATCHDOG_GDB_SECONDS bounds gdb's dump of each program (default 120); a gdb that does not
# end on the TERM at that bound is killed 10 s later.
#
# Exits with the command's status when it ends in time (what it left running in the background is
# stopped then, and said in one line), 124 when it was stopped (as timeout(1)),
# 130 or 143 when the watchdog itself was interrupted (Ctrl-C, a TERM) and stopped the command.
#
# Every program the command starts is reached, through wrappers and pipes (scripts/with-display.sh
# and its Xvfb, a `| tee` inside a `bash -c`), a program that made a group or a session of its own,
# and one whose parent has already ended: the watchdog makes itself the reaper of its descendants
# (prctl PR_SET_CHILD_SUBREAPER), so the kernel hands it every orphan of the tree instead of init,
# and the tree is its descendants by parent, nothing of the caller's. The shells, tee, cat, sleep
# and Xvfb of the tree are listed but not dumped: their stacks say nothing about a hang. Without gdb
# (scripts/setup.sh installs it) each thread's kernel stack from /proc stands in.
set -uo pipefail

# The kernel hands an orphan to its nearest ancestor that asked to be a reaper (the setting survives
# exec): bash cannot ask for it itself, so perl (Essential on Debian) asks and runs this script
# again, in the same process. The same step gives SIGINT and SIGQUIT back their default: a script
# that starts the watchdog with `&` hands it both ignored, and bash cannot trap a signal ignored on
# entry, so Ctrl-C on the terminal would pass the watchdog by. The mark is this process's id, which
# exec keeps: a watchdog that the command starts in turn asks again.
# Without perl, the command runs all the same, without the reaper, said once; env gives SIGINT and
# SIGQUIT back their default instead (where it can: coreutils 8.31 and later).
if [ "${OSTREL_WATCHDOG_REAPER:-}" != "$$" ] && ! command -v perl >/dev/null; then
    echo "watchdog: perl is missing: cannot become the reaper of its descendants; an orphan that" \
        "started a session of its own may outlive the kill" >&2
    if env --default-signal=INT,QUIT true 2>/dev/null; then
        OSTREL_WATCHDOG_REAPER=$$ exec env --default-signal=INT,QUIT bash "$0" "$@"
    fi
elif [ "${OSTREL_WATCHDOG_REAPER:-}" != "$$" ]; then
    OSTREL_WATCHDOG_REAPER=$$ exec perl -MPOSIX -e '
        my %prctl = (x86_64 => 157, aarch64 => 167); # the system call, by machine
        my $call = $prctl{(POSIX::uname())[4]};
        defined $call && syscall($call, 36, 1, 0, 0, 0) == 0 # PR_SET_CHILD_SUBREAPER
            or warn "watchdog: cannot become the reaper of its descendants ($!): an orphan that " .
                "started a session of its own may outlive the kill\n";
        $SIG{$_} = "DEFAULT" for qw(INT QUIT);
        exec { $ARGV[0] } @ARGV or die "watchdog: cannot run bash: $!\n";' -- bash "$0" "$@"
fi
unset OSTREL_WATCHDOG_REAPER

watchdog_usage() {
    echo "usage: watchdog.sh SECONDS [--name TEXT] [--output FILE] [--hung-file FILE] -- command [argument ...]" >&2
    exit 2
}

[ $# -ge 3 ] || watchdog_usage
seconds="$1"
shift
[[ "$seconds" =~ ^[0-9]+$ ]] && [ "$seconds" -gt 0 ] || watchdog_usage
name=""
output=""
hung_file=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    case "$1" in
        --name) [ $# -ge 2 ] || watchdog_usage; name="$2"; shift 2 ;;
        --output) [ $# -ge 2 ] || watchdog_usage; output="$2"; shift 2 ;;
        --hung-file) [ $# -ge 2 ] || watchdog_usage; hung_file="$2"; shift 2 ;;
        *) watchdog_usage ;;
    esac
done
[ "${1:-}" = "--" ] || watchdog_usage
shift
[ $# -ge 1 ] || watchdog_usage
[ -n "$name" ] || name="$(basename "$1")"
[ -z "$hung_file" ] || rm -f "$hung_file"
gdb_seconds="${OSTREL_WATCHDOG_GDB_SECONDS:-120}"
[[ "$gdb_seconds" =~ ^[0-9]+$ ]] && [ "$gdb_seconds" -gt 0 ] || watchdog_usage

# The watchdog's own writes to its standard error, which may be a pipe whose reader has gone (a
# `| head` on a test run's log): a write there must fail, not kill the watchdog with SIGPIPE and
# leave the command's tree running. SIGPIPE is ignored only in the subshell that writes: ignored in
# the watchdog itself, it would stay ignored in the command it starts.
to_stderr() { (trap '' PIPE; "$@" >&2 2>/dev/null); }
say() { to_stderr echo "watchdog: $*"; }

pid=""
timer=""
stop_timer() {
    if [ -n "$timer" ]; then
        kill "$timer" 2>/dev/null
        wait "$timer" 2>/dev/null
        timer=""
    fi
}

# Interrupted itself (Ctrl-C, the CI cancelling): the command's tree goes too, once, even when
# whatever reads the watchdog's messages has gone first. Set before the command starts: a signal
# that comes while it starts finds its programs all the same.
on_signal() {
    local signal="$1" code="$2"
    trap '' INT TERM HUP PIPE
    stop_timer
    say "$name: the watchdog got SIG$signal; stopping it"
    kill_tree
    exit "$code"
}
trap 'on_signal INT 130' INT
trap 'on_signal TERM 143' TERM
trap 'on_signal HUP 129' HUP

# The command stays in the caller's process group: Ctrl-C on a terminal signals the watchdog there
# too, and the watchdog stops the whole tree.
if [ -n "$output" ]; then
    "$@" >"$output" 2>&1 &
else
    "$@" &
fi
pid=$!
start=$SECONDS

# The command's programs still running: every descendant of the watchdog by parent (the orphans
# it reaps included), parents first, less the watchdog's own helpers (the timer, and the subshell
# that asks with its ps); a stack dump under way is in it, so that a signal's kill ends it too.
# Zombies have ended and are left out, but not a process whose main thread has exited while other
# threads run: ps shows it as a zombie too ("Zl", the l for its threads), and it may be the hang.
process_tree() {
    local self="$BASHPID" # this subshell's: each program of the pipeline has an id of its own
    ps -e -o pid=,ppid=,stat= | awk -v root="$$" -v self="$self" -v timer="${timer:-0}" '
        { parent[$1] = $2; state[$1] = $3; order[NR] = $1 }
        END {
            inTree[root] = 1
            for (changed = 1; changed;) {
                changed = 0
                for (i = 1; i <= NR; ++i) {
                    p = order[i]
                    if (!(p in inTree) && p != self && p != timer && (parent[p] in inTree)) {
                        inTree[p] = 1; changed = 1
                        if (state[p] !~ /^Z/ || state[p] ~ /l/) print p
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

# Its output goes to a file, the dump in the background: a signal's trap runs as soon as the
# watchdog is interrupted in `wait`, where a command substitution would hold it until gdb's bound.
dump_file=""
trap '[ -z "$dump_file" ] || rm -f "$dump_file"' EXIT
dump_stacks() {
    local p comm args dumper attach
    dump_file="$(mktemp)" || return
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
            # Bounded too, and killed when it does not end on the first signal: gdb itself must not
            # become the hang.
            # gdb cannot attach to a main thread that has exited: through another thread it can.
            attach="$p"
            if grep -q '^State:.*Z' "/proc/$p/status" 2>/dev/null; then
                attach="$(ls "/proc/$p/task" 2>/dev/null | grep -vx "$p" | head -n 1)"
                attach="${attach:-$p}"
            fi
            timeout -k 10 "$gdb_seconds" gdb -q -nx -batch -p "$attach" -iex 'set debuginfod enabled off' \
                -ex 'set pagination off' -ex 'set print thread-events off' -ex 'thread apply all bt' \
                >"$dump_file" 2>&1 </dev/null &
            dumper=$!
            wait "$dumper"
            to_stderr cat "$dump_file"
            if grep -q 'ptrace: Operation not permitted' "$dump_file"; then
                say "gdb could not attach to $p: run as root, or allow it with" \
                    "'echo 0 > /proc/sys/kernel/yama/ptrace_scope'"
            fi
        else
            say "gdb is missing (scripts/setup.sh installs it): each thread's kernel stack instead"
            local task
            for task in "/proc/$p/task/"*; do
                to_stderr echo "thread ${task##*/} ($(cat "$task/comm" 2>/dev/null)): waits in $(cat "$task/wchan" 2>/dev/null)"
                to_stderr cat "$task/stack"
            done
        fi
        say "---- end of the stacks of process $p ----"
    done
    rm -f "$dump_file"
    dump_file=""
}

# A TERM to every program of the tree and up to 5 s to end on its own terms, counted on the clock
# (a look at the process table can take most of a second on a busy machine); then a KILL to every
# one still running, asked again until none is: a program that starts another while it is being
# stopped (a cleanup's child) is caught too.
microseconds() { echo "${EPOCHREALTIME//[!0-9]/}"; }
kill_tree() {
    local p left grace_end
    for p in $(process_tree); do kill -TERM "$p" 2>/dev/null; done
    grace_end=$(($(microseconds) + 5000000))
    while [ -n "$(process_tree)" ] && [ "$(microseconds)" -lt "$grace_end" ]; do
        sleep 0.1
    done
    for _ in $(seq 1 100); do
        left="$(process_tree)"
        [ -n "$left" ] || break
        for p in $left; do kill -KILL "$p" 2>/dev/null; done
        sleep 0.05
    done
    [ -z "$left" ] || say "still running after the kill: $left"
    [ -z "$pid" ] || wait "$pid" 2>/dev/null
}

sleep "$seconds" &
timer=$!

finished=""
wait -n -p finished "$pid" "$timer"
status=$?
if [ "$finished" = "$pid" ]; then
    stop_timer
    # Ended in time, but what it started in the background would run on unbounded, beyond the
    # stage: stopped as a hang's are; the status stays the command's.
    left="$(process_tree)"
    if [ -n "$left" ]; then
        say "$name ended with status $status but left programs running; stopping them:" $left
        kill_tree
    fi
    exit "$status"
fi
timer=""

[ -z "$hung_file" ] || echo "$name: no end after $seconds s" >"$hung_file"
say "$name still running after $seconds s: the stacks of its programs follow, then it is killed"
dump_stacks $(process_tree)
kill_tree
say "$name HUNG: no end after $seconds s; stopped after $((SECONDS - start)) s in all (stacks above)"
exit 124
