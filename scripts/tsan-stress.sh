#!/usr/bin/env bash
# Builds the thread stress program (tools/stress) with ThreadSanitizer and runs it for a bounded
# time: the host's set-up thread, the message thread, the audio thread and a host state thread
# driving the plug-in at once. Any report not suppressed in tests/sanitizers/tsan.supp (which lists
# only the framework's own races) fails the run.
#
#   scripts/tsan-stress.sh [build-dir]     (default build-tsan, or OSTREL_TSAN_BUILD_DIR)
#   OSTREL_TSAN_SECONDS         how long the stress runs (default 90)
#   OSTREL_TSAN_MARGIN_SECONDS  how much longer the run may take before it counts as hung (default
#                               120: the last life of the plug-in, its teardown and the display's
#                               start, on a loaded machine)
#   OSTREL_TSAN_HANG_AFTER      rehearses a hang: the stress program's audio thread hangs on purpose
#                               after that many seconds, and the watchdog must stop the run
#   OSTREL_JOBS                 build jobs (default: every processor)
#
# A run still going after OSTREL_TSAN_SECONDS plus the margin is hung: the watchdog
# (scripts/watchdog.sh) prints every thread's stack of the stress program, kills it and fails the
# run, instead of holding the test run until the CI's own limit.
#
# Its own clang tree, configured once; only the stress program and the libraries it links are
# built (JUCE's library with the sanitizer too, as a report needs both sides of a race).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${OSTREL_TSAN_BUILD_DIR:-build-tsan}}"
seconds="${OSTREL_TSAN_SECONDS:-90}"
margin="${OSTREL_TSAN_MARGIN_SECONDS:-120}"
jobs="${OSTREL_JOBS:-$(nproc)}"

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_TSAN=ON \
        -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --parallel "$jobs" --target ostrel-thread-stress

# halt_on_error=0: the whole run is watched, and every report is printed; the exit code then says
# whether there was one.
export TSAN_OPTIONS="halt_on_error=0:exitcode=66:second_deadlock_stack=1:history_size=5:suppressions=$root/tests/sanitizers/tsan.supp"
log="$build/tsan-stress.log"
stress=("$build/tools/stress/ostrel-thread-stress" --seconds "$seconds")
if [ -n "${OSTREL_TSAN_HANG_AFTER:-}" ]; then stress+=(--hang-after "$OSTREL_TSAN_HANG_AFTER"); fi
bound=$(awk -v s="$seconds" -v m="$margin" 'BEGIN { printf "%d", s + m + 0.999 }')
status=0
bash "$root/scripts/watchdog.sh" "$bound" --name "the thread stress" --hung-file "$build/tsan-stress.hung" -- \
    bash "$root/scripts/with-display.sh" "${stress[@]}" 2>&1 | tee "$log" || status=$?
reports="$(grep -c '^WARNING: ThreadSanitizer' "$log" || true)"
if [ -e "$build/tsan-stress.hung" ]; then
    echo "tsan-stress: HUNG: the thread stress did not end within $bound s ($seconds s of stress and a margin of $margin s); the stacks of its threads are above and in $log" >&2
    exit 1
fi
if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ]; then
    echo "tsan-stress: $reports ThreadSanitizer report(s), exit status $status (log: $log)" >&2
    exit 1
fi
echo "tsan-stress: no ThreadSanitizer report"
