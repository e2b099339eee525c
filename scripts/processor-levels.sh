#!/usr/bin/env bash
# Runs the core tests that hold the audio path's bits (the exact audio, the fast paths against
# their plain forms, the vector layer, the levels compared) as each older processor level runs
# them, under qemu-user: AVX2 with FMA (Haswell), AVX2 without FMA, and plain x86-64. An
# instruction of a level the emulated processor lacks stops the run (SIGILL).
#   scripts/processor-levels.sh [build folder, default build]
# An emulated run keeps one core busy for minutes: each level runs in two shards of its cases,
# as many runs at once as there are cores, and a run that fails shows its output. A run still going
# after OSTREL_LEVELS_SECONDS (default 1800) is hung: the watchdog (scripts/watchdog.sh) puts the
# stacks of its threads in its output (qemu's own threads: the emulated program's stack is not
# visible from outside; rerun the shard's filter natively to see it) and fails it.
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
tests="$build/tests/ostrel_core_tests"
filter='VectorOps.*:ProcessorLevels.*:DspFastPaths.*:DspSteadyCaches.*:DspShortcuts.*:BiquadLanes.*:BiquadCascade.*'
filter+=':DspBiquadFilter.*:DspCompressor*:DspPeakMeter.*:DspDryWet.*:DspGain.*:CompressorKernel.*'
shards=2
bound="${OSTREL_LEVELS_SECONDS:-1800}"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

# One level's shard; its output goes to a log of its own (qemu's notes on the model's features it
# does not emulate, such as TSX, are left out).
run() {
    local cpu="$1" shard="$2" start status=0
    start=$(date +%s)
    GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$shard" \
        bash scripts/watchdog.sh "$bound" --name "processor $cpu, shard $((shard + 1)) of $shards" -- \
        qemu-x86_64 -cpu "$cpu" "$tests" --gtest_filter="$filter" --gtest_brief=1 \
        >"$logs/$cpu.$shard.log" 2> >(grep -v "TCG doesn't support requested feature" >>"$logs/$cpu.$shard.log") ||
        status=$?
    if [ "$status" -eq 0 ]; then
        echo "processor $cpu, shard $((shard + 1)) of $shards: passed in $(($(date +%s) - start)) s"
    elif [ "$status" -eq 130 ] || [ "$status" -eq 143 ]; then
        echo "processor $cpu, shard $((shard + 1)) of $shards: interrupted"
        return 1
    else
        echo "processor $cpu, shard $((shard + 1)) of $shards: FAILED after $(($(date +%s) - start)) s"
        cat "$logs/$cpu.$shard.log"
        return 1
    fi
}

# Interrupted (Ctrl-C, which the terminal sends the watchdogs as well, or a TERM to this script
# alone): each run's watchdog (the bash its run started; the other child there is the grep that
# files its messages, which stays to the end) is told to stop its emulator, once more a moment later
# for a run that was still starting its watchdog, and the script ends when they all have.
stop() {
    trap '' INT TERM
    local r
    for _ in 1 2; do
        for r in $(jobs -p); do pkill -TERM -P "$r" -x bash 2>/dev/null || true; done
        sleep 0.5
    done
    wait
    exit "$1"
}
trap 'stop 130' INT
trap 'stop 143' TERM

status=0
running=0
for cpu in Haswell Haswell,-fma qemu64; do
    for shard in $(seq 0 $((shards - 1))); do
        if [ "$running" -ge "$(nproc)" ]; then
            wait -n || status=1
            running=$((running - 1))
        fi
        run "$cpu" "$shard" &
        running=$((running + 1))
    done
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
exit "$status"
