#!/usr/bin/env bash
# The watchdog's contract (scripts/watchdog.sh), on a program that deadlocks for certain:
# - a command that ends in time passes its exit status through, without waiting out the bound;
# - a hang behind a wrapper and a pipe, as the test run's stages have them, is stopped after the
#   bound with the stacks of the hung program itself (its deadlocked functions named), the run
#   fails with 124 and a message that names it, and no process of the command is left running;
# - with --output the command's output goes to the file and the stacks still to the watchdog's
#   standard error.
#   watchdog_tests.sh WATCHDOG DEADLOCKED_PROGRAM
set -uo pipefail

watchdog="$1"
program="$2"
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# In time: the status comes through at once.
start=$SECONDS
bash "$watchdog" 60 -- sh -c 'exit 3'
status=$?
[ "$status" -eq 3 ] || fail "a command that exits with 3 in time: the watchdog exited with $status"
[ $((SECONDS - start)) -lt 30 ] || fail "a command that ends at once: the watchdog took $((SECONDS - start)) s"

# A hang: the program runs behind a shell, its output through a pipe, beside a sibling that would
# outlive it. A sleep of a length of its own marks the sibling, to look for it afterwards.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sibling="$((900000 + $$))"
start=$SECONDS
bash "$watchdog" 2 --name "deadlock rehearsal" --output "$work/output" -- \
    bash -c 'sleep "$1" & "$0" | cat; wait' "$program" "$sibling" 2>"$work/report"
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
grep -q "deadlocked program: started" "$work/output" || fail "--output: the command's output is not in the file"
if grep -q "takeFirstThenSecond" "$work/output"; then fail "--output: the stacks went into the command's file"; fi
left="$(ps -e -o stat=,args= | awk -v program="$program" -v sibling="sleep $sibling" \
    '$1 !~ /^Z/ { $1 = ""; sub (/^ /, ""); if ($0 == program || $0 == sibling) print }')"
[ -z "$left" ] || fail "a hung command: still running after the watchdog ended: $left"

exit $((failures > 0))
