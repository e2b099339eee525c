#!/usr/bin/env bash
# The watchdog's contract (scripts/watchdog.sh), on a program that deadlocks for certain:
# - a command that ends in time passes its exit status through, without waiting out the bound, and
#   one that exits with 124 itself is not taken for a hang; the programs it left running are
#   stopped; it takes SIGPIPE as it would without the watchdog;
# - a hang behind a wrapper and a pipe, as the test run's stages have them, is stopped after the
#   bound with the stacks of the hung program itself (its deadlocked functions named), the run
#   fails with 124 and a message that names it, and no process of the command is left running;
# - with --output the command's output goes to the file and the stacks still to the watchdog's
#   standard error;
# - every program of the command is ended, each case reached by one way only: one that left for a
#   session of its own while its parent lives (the descendants by parent), one whose parent ended
#   after it started a session of its own (the watchdog as the reaper of orphans), and one started
#   while the tree is being stopped (the kill asked again until nothing is left);
# - a program whose main thread has ended while another hangs (ps shows it as a zombie, "Zl") is
#   dumped through that thread and stopped, alone or behind a shell;
# - a watchdog whose messages' reader has gone (a `| head`) still stops the hung command;
# - Ctrl-C on a terminal (SIGINT to the foreground process group) ends a script that runs the
#   watchdog in the background and everything under it at once, gdb's dump of a program it cannot
#   stop (a vfork parent) included, and so does a TERM to the
#   watchdog; scripts/processor-levels.sh ends with its emulated runs at Ctrl-C and at a TERM to
#   itself alone;
# - on a busy machine (each look at the process table slow), a program that ignores TERM is killed
#   after 5 s of grace, and one that starts programs while the tree is stopped leaves none running;
# - a gdb that does not end on TERM is killed after its bound, and the watchdog ends;
# - without perl the command runs, with one warning, and a hang is stopped all the same, and so
#   is the command at a Ctrl-C on a script that starts the watchdog in the background;
# - the test finds its own programs only: a copy of it that runs beside keeps its own.
#   watchdog_tests.sh WATCHDOG DEADLOCKED_PROGRAM
set -uo pipefail

watchdog="$1"
program="$2"
source "$(dirname "$0")/../scripts/script-test.sh"
neighbour=""
script_test_cleanup() { [ -z "$neighbour" ] || kill -KILL "$neighbour" 2>/dev/null; }

# Sleeps of lengths of their own mark the programs of the cases below, to look for them afterwards:
# this run's process id and the case's number, at a fixed width, so that no mark is part of another
# (a copy of this test that runs beside has marks of its own).
mark() { printf '1%07d%02d\n' "$$" "$1"; }

# The programs still running (zombies have ended, not one whose main thread alone has: "Zl") whose command line holds one of the marks, as
# "pid command line", this script and its subshells left out (they have its command line, the
# program's path among it). The marks go through the environment: awk's own command line holds none.
still_running() {
    local -x MARKS OWN
    MARKS="$(printf '%s\n' "$@")"
    OWN="$(tr '\0' ' ' </proc/$$/cmdline)"
    OWN="${OWN% }"
    ps -e -o pid=,stat=,args= | awk '
        BEGIN { n = split(ENVIRON["MARKS"], marks, "\n") }
        {
            args = $0
            sub(/^ *[0-9]+ +[^ ]+ +/, "", args)
            if (($2 ~ /^Z/ && $2 !~ /l/) || args == ENVIRON["OWN"]) next
            for (i = 1; i <= n; ++i) if (index(args, marks[i])) { print $1, args; break }
        }'
}

# Up to 10 s for a program with exactly this command line to start (the scripts that start it hold
# its mark in theirs).
wait_for_start() {
    for _ in $(seq 1 100); do
        ps -e -o args= | grep -qxF "$1" && return 0
        sleep 0.1
    done
    fail "$1 did not start"
}

# Up to SECONDS for none of the marked programs to run; prints those still running after, and
# ends them, so that a failed case leaves nothing behind.
after_the_end() {
    local seconds="$1" left
    shift
    for _ in $(seq 1 $((seconds * 10))); do
        [ -n "$(still_running "$@")" ] || return 0
        sleep 0.1
    done
    left="$(still_running "$@")"
    echo "$left"
    for p in $(awk '{ print $1 }' <<<"$left"); do kill -KILL "$p" 2>/dev/null; done
}

# Whether a program of the session SID still runs (zombies have ended: the session's leader stays
# one until this script waits for it).
session_running() {
    ps -e -o sid=,stat= | awk -v sid="$1" '$1 == sid && ($2 !~ /^Z/ || $2 ~ /l/) { found = 1 } END { exit !found }'
}

# Programs no shell makes: one whose main thread ends while another waits for ever, and one whose
# vfork child never execs (gdb cannot stop the parent). Their names are marks: a process whose
# main thread has ended has no command line, ps shows its name alone.
cat >"$work/zombie-leader.c" <<'C'
#include <pthread.h>
#include <unistd.h>
static void *waitForever(void *unused) { (void)unused; for (;;) pause(); return 0; }
int main(void) { pthread_t t; pthread_create(&t, 0, waitForever, 0); pthread_exit(0); }
C
cat >"$work/vfork-parent.c" <<'C'
#include <unistd.h>
int main(void) { if (vfork() == 0) for (;;) pause(); return 0; }
C
zombie_leader="$work/zl$(mark 10)"
vfork_parent="$work/vf$(mark 11)"
"${CC:-cc}" -pthread -o "$zombie_leader" "$work/zombie-leader.c" && "${CC:-cc}" -o "$vfork_parent" "$work/vfork-parent.c" ||
    fail "cannot build the test's programs with ${CC:-cc}"

# The deadlocked program runs from a path of this run's own: a copy of this test that runs beside
# runs the same build's program, and looking for this run's by the build's path would find (and
# kill) the other's. Such a neighbour's program runs here all along, to be left alone.
deadlocked="$work/deadlocked$(mark 20)"
cp "$program" "$deadlocked"
"$program" >/dev/null &
neighbour=$!

# Up to SECONDS for the session SID to end; then whether it still runs.
session_outlives() {
    for _ in $(seq 1 $(($1 * 10))); do
        session_running "$2" || return 1
        sleep 0.1
    done
}


# In time: the status comes through at once; 124 of the command's own is no hang.
start=$SECONDS
bash "$watchdog" 60 -- sh -c 'exit 3'
status=$?
[ "$status" -eq 3 ] || fail "a command that exits with 3 in time: the watchdog exited with $status"
[ $((SECONDS - start)) -lt 30 ] || fail "a command that ends at once: the watchdog took $((SECONDS - start)) s"
bash "$watchdog" 60 --hung-file "$work/hung" -- sh -c 'exit 124'
status=$?
[ "$status" -eq 124 ] || fail "a command that exits with 124 in time: the watchdog exited with $status"
[ ! -e "$work/hung" ] || fail "a command that exits with 124 in time: reported as hung ($(cat "$work/hung"))"
bash "$watchdog" 60 -- bash -c 'yes | head -n 1 >/dev/null; exit "${PIPESTATUS[0]}"'
status=$?
[ "$status" -eq 141 ] || fail "a writer to a pipe whose reader has gone: ended with $status, not by SIGPIPE (141)"
start=$SECONDS
timeout -k 5 40 bash "$watchdog" 10 -- bash -c "sleep $(mark 12) & exit 0" 2>"$work/report"
status=$?
[ "$status" -eq 0 ] || fail "a command that ends in time with a program still running: the watchdog exited with $status"
[ $((SECONDS - start)) -lt 8 ] || fail "a command that ends in time with a program still running: the watchdog took $((SECONDS - start)) s"
left="$(after_the_end 1 "$(mark 12)")"
[ -z "$left" ] || fail "a command that ends in time: its programs run on, unbounded: $left"
grep -q "left programs running" "$work/report" || fail "a command that ends in time: its programs stopped unsaid: $(cat "$work/report")"

# A hang: the program runs behind a shell, its output through a pipe, beside a sibling that would
# outlive it. A sleep of a length of its own marks the sibling, to look for it afterwards.
sibling="$(mark 15)"
start=$SECONDS
bash "$watchdog" 2 --name "deadlock rehearsal" --output "$work/output" --hung-file "$work/hung" -- \
    bash -c 'sleep "$1" & "$0" | cat; wait' "$deadlocked" "$sibling" 2>"$work/report"
status=$?
took=$((SECONDS - start))
echo "the watchdog stopped the hang after $took s with status $status; its report:"
cat "$work/report"

[ "$status" -eq 124 ] || fail "a hung command: the watchdog exited with $status, not 124"
for function in takeFirstThenSecond takeSecondThenFirst; do
    # A frame of the hung program's stack (gdb names it with or without its namespace and
    # arguments, after the build's debugging information).
    grep -qE "^#[0-9]+ .*[ :]$function ?\(" "$work/report" ||
        fail "a hung command: the stacks do not show the deadlocked $function (gdb missing? scripts/setup.sh installs it)"
done
grep -q "watchdog: deadlock rehearsal HUNG: no end after 2 s" "$work/report" ||
    fail "a hung command: no message that names it and its bound"
[ -e "$work/hung" ] || fail "a hung command: no --hung-file written"
grep -q "deadlocked program: started" "$work/output" || fail "--output: the command's output is not in the file"
if grep -q "takeFirstThenSecond" "$work/output"; then fail "--output: the stacks went into the command's file"; fi
left="$(after_the_end 1 "$deadlocked" "$sibling")"
[ -z "$left" ] || fail "a hung command: still running after the watchdog ended: $left"

# Every way a program of the command can take to outlive it, one case each:
#   name | the command (bash -c) | the marks of its programs
kill_cases=(
    "a program that started a session of its own while its parent lives|setsid sleep $(mark 1) & sleep $(mark 2); wait|$(mark 1) $(mark 2)"
    "a program that started a session of its own and whose parent has ended|(setsid sleep $(mark 3) &); sleep $(mark 4)|$(mark 3) $(mark 4)"
    "a program started while the tree is being stopped|trap 'sleep $(mark 5) & exit 0' TERM; while :; do sleep 0.1; done|$(mark 5)"
)
for entry in "${kill_cases[@]}"; do
    IFS='|' read -r case command marks <<<"$entry"
    bash "$watchdog" 2 --name "$case" -- bash -c "$command" 2>"$work/report"
    status=$?
    [ "$status" -eq 124 ] || fail "$case: the watchdog exited with $status, not 124"
    left="$(after_the_end 1 $marks)"
    [ -z "$left" ] || fail "$case: still running after the watchdog ended: $left"
done

# A program whose main thread has ended while another waits: alone (the watchdog waits for it once
# killed) and behind a shell. Bounded: a watchdog that takes it for a zombie waits for ever.
start=$SECONDS
timeout -k 5 40 bash "$watchdog" 2 -- "$zombie_leader" 2>"$work/report"
status=$?
[ "$status" -eq 124 ] && [ $((SECONDS - start)) -lt 35 ] ||
    fail "a program whose main thread has ended: status $status after $((SECONDS - start)) s, not 124 at its bound"
grep -qE "^#[0-9]+ .* waitForever ?\(" "$work/report" ||
    fail "a program whose main thread has ended: its other thread's stack is not shown: $(cat "$work/report")"
timeout -k 5 40 bash "$watchdog" 2 -- bash -c "'$zombie_leader' & sleep $(mark 13)" 2>/dev/null
left="$(after_the_end 1 "$(mark 10)" "$(mark 13)")"
[ -z "$left" ] || fail "a program whose main thread has ended, behind a shell: still running after the watchdog ended: $left"

# The reader of the watchdog's messages has gone before the first: the hang is stopped all the same.
(timeout -k 5 40 bash "$watchdog" 2 -- sh -c "echo started; sleep $(mark 14)" 2>&1 | head -n 1 >/dev/null)
left="$(after_the_end 1 "$(mark 14)")"
[ -z "$left" ] || fail "the watchdog's messages' reader gone: the hung command runs on: $left"

# Ctrl-C on a terminal signals its foreground process group: here a script of its own session that
# starts the watchdog in the background, as scripts/fuzz.sh does (a terminal's foreground script
# takes SIGINT by default: env gives it that back). The script, the watchdog and the command's
# programs all end at once.
#   ctrl_c_on_a_background_watchdog WHAT PATH MARK1 MARK2
ctrl_c_on_a_background_watchdog() {
    local what="$1" path="$2" script left
    PATH="$path" env --default-signal=INT,QUIT setsid bash -c 'bash "$0" 60 -- bash -c "sleep $1 & sleep $2; wait" & wait' \
        "$watchdog" "$3" "$4" 2>/dev/null &
    script=$!
    wait_for_start "sleep $4"
    kill -INT -- "-$script"
    left="$(after_the_end 5 "$3" "$4")"
    [ -z "$left" ] || fail "$what: still running 5 s after: $left"
    if session_outlives 5 "$script"; then
        fail "$what: its session still runs: $(ps -o pid=,stat=,args= -s "$script" | tr '\n' ';')"
        kill -KILL -- "-$script" 2>/dev/null
    fi
    wait "$script"
    left="$(after_the_end 1 "$3" "$4")"
    [ -z "$left" ] || kill -KILL $(cut -d ' ' -f 1 <<<"$left") 2>/dev/null
}
ctrl_c_on_a_background_watchdog "Ctrl-C on a script that runs the watchdog in the background" "$PATH" "$(mark 6)" "$(mark 7)"

# Ctrl-C while gdb dumps a program it cannot stop: gdb (under timeout, in a process group of its
# own, which Ctrl-C does not reach) ends with the rest, not at its bound.
env --default-signal=INT,QUIT setsid bash -c 'bash "$0" 2 -- "$1" & wait' "$watchdog" "$vfork_parent" 2>/dev/null &
script=$!
for _ in $(seq 1 100); do pgrep -s "$script" -x gdb >/dev/null && break; sleep 0.1; done
sleep 1
kill -INT -- "-$script"
if session_outlives 15 "$script"; then
    fail "Ctrl-C while gdb dumps a program it cannot stop: still running 15 s after: $(ps -o pid=,stat=,args= -s "$script" | tr '\n' ';')"
    pkill -KILL -s "$script"
fi
wait "$script"
left="$(after_the_end 1 "$(mark 11)")"
[ -z "$left" ] || fail "Ctrl-C while gdb dumps a program it cannot stop: still running after: $left"

# A TERM to the watchdog alone (the CI cancelling the job): the command's programs go with it.
bash "$watchdog" 60 -- bash -c "sleep $(mark 8) & sleep $(mark 9); wait" 2>/dev/null &
watching=$!
wait_for_start "sleep $(mark 9)"
kill -TERM "$watching"
wait "$watching"
status=$?
[ "$status" -eq 143 ] || fail "a TERM to the watchdog: it exited with $status, not 143"
left="$(after_the_end 5 "$(mark 8)" "$(mark 9)")"
[ -z "$left" ] || fail "a TERM to the watchdog: still running 5 s after: $left"

# scripts/processor-levels.sh, its runs in the background, each under a watchdog, on a core test
# program that hangs: Ctrl-C (SIGINT to its session's group), then a TERM to the script alone.
# The build folder's path marks its emulated runs.
levels="$work/levels-$$"
mkdir -p "$levels/tests"
cp "$program" "$levels/tests/ostrel_core_tests"
for signal in INT TERM; do
    OSTREL_LEVELS_SECONDS=120 env --default-signal=INT,QUIT \
        setsid bash "$(dirname "$watchdog")/processor-levels.sh" "$levels" >"$work/levels.log" 2>&1 &
    script=$!
    for _ in $(seq 1 100); do
        still_running "$levels/tests" | grep -q qemu && break
        sleep 0.1
    done
    sleep 0.5
    if [ "$signal" = INT ]; then kill -INT -- "-$script"; else kill -TERM "$script"; fi
    left="$(after_the_end 10 "$levels/tests")"
    [ -z "$left" ] || fail "processor-levels.sh at SIG$signal: still running 10 s after: $left"
    if session_outlives 10 "$script"; then
        fail "processor-levels.sh at SIG$signal: its session still runs: $(ps -o pid=,stat=,args= -s "$script")"
        kill -KILL -- "-$script" 2>/dev/null
    fi
    wait "$script"
    status=$?
    [ "$status" -eq $((128 + $(kill -l "$signal"))) ] ||
        fail "processor-levels.sh at SIG$signal: it exited with $status; its output: $(cat "$work/levels.log")"
done

# What a watchdog meets on a busy machine, where each look at the process table takes half a
# second (a stand-in ps on PATH answers after a pause, so the table it gives has moved on since):
#   name | seconds within which the watchdog ends | the command (bash -c) | the marks of its programs
# - a program that ignores TERM has 5 s of grace, not 50 looks at the table (half a minute here);
# - one that starts programs all the while the tree is stopped leaves none of them running: the
#   KILL is asked again until nothing is left.
slow_ps="$work/slow-ps"
mkdir "$slow_ps"
cat >"$slow_ps/ps" <<SH
#!/bin/sh
table="\$($(command -v ps) "\$@")"
sleep 0.5
printf '%s\n' "\$table"
SH
chmod +x "$slow_ps/ps"
busy_cases=(
    "a program that ignores TERM|22|trap '' TERM; sleep $(mark 16)|$(mark 16)"
    "a program that starts others while the tree is stopped|40|trap 'while :; do sleep $(mark 17) & sleep 0.05; done' TERM; while :; do sleep 0.1; done|$(mark 17)"
)
for entry in "${busy_cases[@]}"; do
    IFS='|' read -r case within command marks <<<"$entry"
    start=$SECONDS
    PATH="$slow_ps:$PATH" timeout -k 5 90 bash "$watchdog" 2 --name "$case" -- bash -c "$command" 2>"$work/report"
    status=$?
    took=$((SECONDS - start))
    [ "$status" -eq 124 ] && [ "$took" -lt "$within" ] ||
        fail "$case, on a busy machine: status $status after $took s, not 124 within $within s"
    left="$(after_the_end 1 $marks)"
    [ -z "$left" ] || fail "$case, on a busy machine: still running after the watchdog ended: $(wc -l <<<"$left") programs, the first: $(head -n 1 <<<"$left")"
done

# A gdb that does not end on TERM (stuck on a program it cannot stop) is killed after its bound
# (shortened here): the watchdog ends, not held by its dump.
stubborn_gdb="$work/stubborn-gdb"
mkdir "$stubborn_gdb"
cat >"$stubborn_gdb/gdb" <<SH
#!/bin/sh
trap '' TERM
exec sleep $(mark 18)
SH
chmod +x "$stubborn_gdb/gdb"
start=$SECONDS
OSTREL_WATCHDOG_GDB_SECONDS=2 PATH="$stubborn_gdb:$PATH" timeout -k 5 60 bash "$watchdog" 2 -- "$deadlocked" 2>"$work/report"
status=$?
took=$((SECONDS - start))
[ "$status" -eq 124 ] && [ "$took" -lt 45 ] ||
    fail "a gdb that does not end on TERM: status $status after $took s, not 124 within 45 s (2 s, gdb's bound of 2 s and 10 s more)"
left="$(after_the_end 1 "$(mark 18)" "$deadlocked")"
[ -z "$left" ] || fail "a gdb that does not end on TERM: still running after the watchdog ended: $left"

# Without perl (PATH has every other program): the command runs, without the reaper, said in one
# line; a hang is stopped all the same.
no_perl="$work/no-perl"
mkdir "$no_perl"
for dir in /usr/sbin /sbin /usr/bin /bin; do
    find "$dir/" -maxdepth 1 ! -type d ! -name 'perl*' -exec ln -sf -t "$no_perl" {} +
done
PATH="$no_perl" bash "$watchdog" 60 -- sh -c 'exit 3' 2>"$work/report"
status=$?
[ "$status" -eq 3 ] || fail "without perl: a command that exits with 3 in time: the watchdog exited with $status: $(cat "$work/report")"
[ "$(wc -l <"$work/report")" -eq 1 ] && grep -q "perl is missing" "$work/report" ||
    fail "without perl: not one line that says so: $(cat "$work/report")"
PATH="$no_perl" timeout -k 5 40 bash "$watchdog" 2 -- sh -c "sleep $(mark 19)" 2>"$work/report"
status=$?
[ "$status" -eq 124 ] || fail "without perl: a hung command: the watchdog exited with $status, not 124: $(cat "$work/report")"
left="$(after_the_end 1 "$(mark 19)")"
[ -z "$left" ] || fail "without perl: a hung command: still running after the watchdog ended: $left"
# Ctrl-C without perl on a script that starts the watchdog in the background (which hands it
# SIGINT ignored, as fuzz.sh and processor-levels.sh do): the watchdog and the command end all the
# same.
ctrl_c_on_a_background_watchdog "without perl, Ctrl-C on a script that runs the watchdog in the background" \
    "$no_perl" "$(mark 21)" "$(mark 22)"

# The neighbour's program, at the build's path, was neither stopped nor reported.
kill -0 "$neighbour" 2>/dev/null || fail "a program of a copy of this test that runs beside was stopped"
kill -KILL "$neighbour" 2>/dev/null
wait "$neighbour" 2>/dev/null

exit $((failures > 0))
