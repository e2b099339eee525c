#!/usr/bin/env bash
# Probes of scripts/watchdog.sh that expose faults (each case prints FAILED with what it saw):
# - a hung program whose main thread has ended while another thread runs (ps shows it as "Zl"):
#   the watchdog takes it for a zombie, neither dumps nor kills it, and waits for it for ever;
# - the watchdog's standard error a pipe whose reader has gone: its first message kills it
#   (SIGPIPE) and the hung command runs on;
# - Ctrl-C while gdb cannot stop the hung program (a vfork parent): the watchdog ends only when
#   gdb's own bound (130 s) is over;
# - a command that ends in time leaves its background programs running, unbounded.
#   watchdog_probes.sh WATCHDOG
set -uo pipefail
watchdog="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
mark="$((2000000 + $$))"

cat >"$work/zleader.c" <<'C'
#include <pthread.h>
#include <unistd.h>
static void *forever(void *unused) { (void)unused; for (;;) pause(); return 0; }
int main(void) { pthread_t t; pthread_create(&t, 0, forever, 0); pthread_exit(0); }
C
cat >"$work/vforker.c" <<'C'
#include <unistd.h>
int main(void) { if (vfork() == 0) for (;;) pause(); return 0; }
C
cc -pthread -o "$work/zleader-$mark" "$work/zleader.c" && cc -o "$work/vforker-$mark" "$work/vforker.c" || exit 1

# Pids of live programs whose command line holds TEXT (threads of a zombie leader count as live).
live() {
    local p
    for p in $(ps -e -o pid=,args= | awk -v t="$1" 'index($0, t) && !/awk/ { print $1 }'); do
        [ "$(ls "/proc/$p/task" 2>/dev/null | wc -l)" -gt 0 ] || continue
        grep -qv '^State:.*Z' <(grep '^State' "/proc/$p/task/"*/status 2>/dev/null) && echo "$p"
    done
}
reap() { local p; for p in $(live "$1"); do kill -KILL "$p" 2>/dev/null; done; }

# 1. A program whose main thread has ended.
start=$SECONDS
timeout -k 5 40 bash "$watchdog" 2 -- "$work/zleader-$mark" 2>/dev/null
status=$?
[ "$status" -eq 124 ] && [ $((SECONDS - start)) -lt 35 ] ||
    fail "main thread ended, another hangs: the watchdog was still waiting after $((SECONDS - start)) s (status $status)"
timeout -k 5 40 bash "$watchdog" 2 -- bash -c "'$work/zleader-$mark' & sleep $mark" 2>/dev/null
sleep 1
[ -z "$(live "zleader-$mark")" ] || fail "main thread ended, another hangs: still running after the watchdog: $(live "zleader-$mark")"
reap "zleader-$mark"; reap "sleep $mark"

# 2. The reader of the watchdog's messages has gone.
(timeout -k 5 40 bash "$watchdog" 2 -- sh -c "echo started; sleep $mark" 2>&1 | head -n 1 >/dev/null)
sleep 1
[ -z "$(live "sleep $mark")" ] || fail "its messages' reader gone: the hung command runs on: $(live "sleep $mark")"
reap "sleep $mark"

# 3. Ctrl-C while gdb cannot stop the hung program.
env --default-signal=INT,QUIT setsid bash -c 'bash "$0" 2 -- "$1" & wait' "$watchdog" "$work/vforker-$mark" 2>/dev/null &
script=$!
for _ in $(seq 1 100); do pgrep -s "$script" -x gdb >/dev/null && break; sleep 0.1; done
sleep 1
kill -INT -- "-$script"
start=$SECONDS
while [ $((SECONDS - start)) -lt 20 ] && ps -e -o sid=,stat= | awk -v s="$script" '$1 == s && $2 !~ /^Z/ { f = 1 } END { exit !f }'; do
    sleep 0.2
done
ps -e -o sid=,stat= | awk -v s="$script" '$1 == s && $2 !~ /^Z/ { f = 1 } END { exit !f }' &&
    fail "Ctrl-C while gdb dumps a program it cannot stop: still running 20 s after: $(ps -o pid=,args= -s "$script" | tr '\n' ';')"
wait "$script"
reap "vforker-$mark"

# 4. A command that ends in time with programs of its own still running.
timeout -k 5 40 bash "$watchdog" 10 -- bash -c "sleep $mark & exit 0"
sleep 0.5
[ -z "$(live "sleep $mark")" ] || fail "a command that ended in time: its programs run on, unbounded: $(live "sleep $mark")"
reap "sleep $mark"

exit $((failures > 0))
