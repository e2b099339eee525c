#!/usr/bin/env bash
# Runs the core tests that hold the audio path's bits (the exact audio, the fast paths against
# their plain forms, the vector layer, the levels compared) as each older processor level runs
# them, under qemu-user: AVX2 with FMA (Haswell), AVX2 without FMA, and plain x86-64. An
# instruction of a level the emulated processor lacks stops the run (SIGILL).
#   scripts/processor-levels.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
tests="$build/tests/ostrel_core_tests"
filter='VectorOps.*:ProcessorLevels.*:DspFastPaths.*:DspSteadyCaches.*:DspShortcuts.*:BiquadLanes.*:BiquadCascade.*'
filter+=':DspBiquadFilter.*:DspCompressor*:DspPeakMeter.*:DspDryWet.*:DspGain.*:CompressorKernel.*'

status=0
for cpu in Haswell Haswell,-fma qemu64; do
    start=$(date +%s)
    # (qemu's notes on the model's features it does not emulate, such as TSX, are left out)
    if qemu-x86_64 -cpu "$cpu" "$tests" --gtest_filter="$filter" --gtest_brief=1 \
        2> >(grep -v "TCG doesn't support requested feature" >&2); then
        echo "processor $cpu: passed in $(($(date +%s) - start)) s"
    else
        echo "processor $cpu: FAILED after $(($(date +%s) - start)) s"
        status=1
    fi
done
exit "$status"
