#!/usr/bin/env bash
# Compares the cost per stereo frame of our built VST3 with the LV2 compressors Debian ships
# (LSP sidechain compressor, x42 darc, ZamCompX2), hosted through lilv, and prints the table.
# Installs what is missing (as root, or through sudo), configures and builds, then runs the tool.
#
#   bench/run-peers.sh [tool options...]     e.g. --seconds 10 --repeats 9 --rate 48000 --block 32
#   OSTREL_BUILD_DIR=build-bench bench/run-peers.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${OSTREL_BUILD_DIR:-build-peers}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

# The project's own build dependencies, lilv and the peers.
bash "$root/scripts/setup.sh" liblilv-dev lilv-utils lsp-plugins-lv2 x42-plugins zam-plugins

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "${OSTREL_JOBS:-4}" --target ostrel_peer_bench
exec "$build/bench/ostrel_peer_bench" "$@"
