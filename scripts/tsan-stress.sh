#!/usr/bin/env bash
# Builds the thread stress program (tools/stress) with ThreadSanitizer and runs it for a bounded
# time: the host's set-up thread, the message thread, the audio thread and a host state thread
# driving the plug-in at once. Any report not suppressed in tests/sanitizers/tsan.supp (which lists
# only the framework's own races) fails the run.
#
#   scripts/tsan-stress.sh [build-dir]     (default build-tsan, or OSTREL_TSAN_BUILD_DIR)
#   OSTREL_TSAN_SECONDS  how long the stress runs (default 90)
#   OSTREL_JOBS          build jobs (default: every processor)
#
# Its own clang tree, configured once; only the stress program and the libraries it links are
# built (JUCE's library with the sanitizer too, as a report needs both sides of a race).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${OSTREL_TSAN_BUILD_DIR:-build-tsan}}"
seconds="${OSTREL_TSAN_SECONDS:-90}"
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
status=0
bash "$root/scripts/with-display.sh" "$build/tools/stress/ostrel-thread-stress" --seconds "$seconds" 2>&1 | tee "$log" \
    || status=$?
reports="$(grep -c '^WARNING: ThreadSanitizer' "$log" || true)"
if [ "$status" -ne 0 ] || [ "$reports" -ne 0 ]; then
    echo "tsan-stress: $reports ThreadSanitizer report(s), exit status $status (log: $log)" >&2
    exit 1
fi
echo "tsan-stress: no ThreadSanitizer report"
