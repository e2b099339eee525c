#!/usr/bin/env bash
# Runs the fuzz targets longer than the test suite does, in parallel.
#   scripts/fuzz.sh [seconds per target, default 1800] [target ...]
# Targets: host_state user_preset pack_info settings_file shortcuts (all by default). New inputs are kept in
# <build>/tests/fuzz/corpus/<target>; a finding is written as crash-* into the current folder.
# A target still running 300 s (OSTREL_FUZZ_MARGIN_SECONDS) past its time is hung (libFuzzer's own
# -timeout bounds one input, not its start or its end): the watchdog (scripts/watchdog.sh) writes
# the stacks of its threads into its log, stops it and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/sanitizer-env.sh

seconds="${1:-1800}"
shift || true
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then targets=(host_state user_preset pack_info settings_file shortcuts); fi
build="${OSTREL_SANITIZER_BUILD_DIR:-build-asan}"
bound=$((seconds + ${OSTREL_FUZZ_MARGIN_SECONDS:-300}))

bash scripts/setup.sh
configure_sanitizer_build "$build"
cmake --build "$build" --parallel "$(nproc)" --target ostrel_fuzz

# Interrupted (Ctrl-C, which the terminal sends the watchdogs as well, or a TERM to this script
# alone): each watchdog is told to stop its target, and the script ends when they have.
stop() {
    trap '' INT TERM
    kill -TERM $(jobs -p) 2>/dev/null || true
    wait
    exit "$1"
}
trap 'stop 130' INT
trap 'stop 143' TERM

pids=()
for t in "${targets[@]}"; do
    found="$build/tests/fuzz/corpus/$t"
    mkdir -p "$found"
    bash scripts/watchdog.sh "$bound" --name "fuzz target $t" --hung-file "$build/fuzz-$t.hung" -- \
        "$build/tests/fuzz/ostrel_fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$found" "tests/fuzz/corpus/$t" >"$build/fuzz-$t.log" 2>&1 &
    pids+=("$!")
done

status=0
for i in "${!pids[@]}"; do
    result=0
    wait "${pids[$i]}" || result=$?
    if [ "$result" -eq 0 ]; then
        echo "${targets[$i]}: no finding ($(grep -m1 'stat::number_of_executed_units' "$build/fuzz-${targets[$i]}.log" || true))"
    elif [ -e "$build/fuzz-${targets[$i]}.hung" ]; then
        echo "${targets[$i]}: HUNG, no end within $bound s; the stacks of its threads are in $build/fuzz-${targets[$i]}.log"
        status=1
    else
        echo "${targets[$i]}: FINDING, see $build/fuzz-${targets[$i]}.log"
        status=1
    fi
done
exit "$status"
