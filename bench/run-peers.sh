#!/usr/bin/env bash
# Compares the cost per stereo frame of our built VST3 with the LV2 compressors Debian ships (LSP
# sidechain compressor, x42 darc, ZamCompX2, and Ardour's ACE compressor from ardour-lv2-plugins,
# the package `ardour` installs its own plug-ins from), hosted through lilv, in the sessions users
# run: music, the project's own programme, Threshold and Attack automated every 4th block and every
# block, and silence. Then the whole processor in-process on the music-like signal. Prints Markdown
# ready for docs/performance.md (progress and the build on stderr).
# Installs what is missing (as root, or through sudo), configures and builds, then runs both tools
# pinned to one core.
#
#   bench/run-peers.sh [--seconds S] [--repeats R] [--no-in-process] [peer bench options...]
#       e.g. --seconds 8 --repeats 51, or --case music --rate 48000 --block 32
#   OSTREL_BUILD_DIR=build OSTREL_BENCH_CORE=3 bench/run-peers.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OSTREL_BUILD_DIR:-build-peers}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
core="${OSTREL_BENCH_CORE:-$(($(nproc) - 1))}"

seconds=4
repeats=31
in_process=1
peer_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --repeats) repeats="$2"; shift 2 ;;
        --no-in-process) in_process=0; shift ;;
        *) peer_args+=("$1"); shift ;;
    esac
done

# The project's own build dependencies, lilv and the peers.
bash "$root/scripts/setup.sh" liblilv-dev lilv-utils lsp-plugins-lv2 x42-plugins zam-plugins ardour-lv2-plugins >&2

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "${OSTREL_JOBS:-4}" --target ostrel_peer_bench ostrel_bench >&2

echo "Running pinned to core $core; load average $(cut -d' ' -f1-3 /proc/loadavg)" >&2
status=0
taskset -c "$core" "$build/bench/ostrel_peer_bench" --seconds "$seconds" --repeats "$repeats" \
    ${peer_args[@]+"${peer_args[@]}"} || status=$?

if [ "$in_process" -eq 1 ]; then
    # Blocks 32 and 2048 give the fixed cost per block and the cost per frame; the repetitions are
    # interleaved so that each pair is measured alike.
    log="$(mktemp)"
    trap 'rm -f "$log"' EXIT
    min_time="$(awk -v s="$seconds" 'BEGIN { printf "%.2f", s / 4 }')"
    taskset -c "$core" "$build/bench/ostrel_bench" --benchmark_color=false \
        --benchmark_filter='processorPerFrame/rate:[0-9]+/block:(32|2048)/signal:0' \
        --benchmark_repetitions="$repeats" --benchmark_enable_random_interleaving=true \
        --benchmark_min_time="$min_time" >"$log" 2>&1 || status=$?
    echo
    sed -n '/^### In-process/,$p' "$log"
fi
exit "$status"
