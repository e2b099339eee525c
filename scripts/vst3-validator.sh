#!/usr/bin/env bash
# Runs the VST3 SDK's own validator on the plug-in's bundle, in its extensive mode with a fresh
# instance per test, and fails when any of its tests fails.
#   scripts/vst3-validator.sh [bundle, default build/OstrelCompressor_artefacts/Release/VST3/Ostrel Compressor.vst3]
#
# The SDK's sources stay outside the repository: they are taken from ../shared/vst3sdk beside the
# clone (or OSTREL_VST3SDK_DIR), else fetched from the SDK's public repository at the same version
# (scripts/vst3sdk-sources.sh), and built once into build-vst3sdk/ (or OSTREL_VST3SDK_BUILD_DIR); a
# later run reuses the validator as long as the sources are the same. Without them (offline, no
# archive) it cannot run: exit status 75, after the line that says why and how to provide them.
set -euo pipefail
cd "$(dirname "$0")/.."

bundle="${1:-build/OstrelCompressor_artefacts/Release/VST3/Ostrel Compressor.vst3}"
work="${OSTREL_VST3SDK_BUILD_DIR:-build-vst3sdk}"
jobs="${OSTREL_VST3SDK_JOBS:-$(nproc)}"

if [[ ! -d "$bundle" ]]; then
    echo "vst3-validator: no bundle at $bundle (build the OstrelCompressor_VST3 target first)" >&2
    exit 1
fi
bash scripts/vst3sdk-sources.sh "$work"

validator="$work/build/bin/Release/validator"
stamp="$work/build.id"
sources="$(cat "$work/src.id")"

# Built once per version of the sources: the build takes minutes, the check a moment.
if [[ ! -x "$validator" || ! -f "$stamp" || "$(cat "$stamp")" != "$sources" ]]; then
    echo "vst3-validator: building the SDK's validator in $work"
    rm -rf "$work/build" "$stamp"
    # Without VSTGUI and the example plug-ins: the validator needs neither, and nothing is
    # downloaded. (This version of the SDK no longer reads SMTG_ADD_VSTGUI; it stays off for the
    # versions that do.)
    launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake --no-warn-unused-cli -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
        -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF -DSMTG_ADD_VSTGUI=OFF \
        -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=ON \
        -DSMTG_RUN_VST_VALIDATOR=OFF -DSMTG_CREATE_PLUGIN_LINK=OFF >"$work/configure.log"
    cmake --build "$work/build" --parallel "$jobs" --target validator >"$work/build.log" ||
        { tail -n 30 "$work/build.log" >&2; echo "vst3-validator: the validator did not build" >&2; exit 1; }
    echo "$sources" >"$stamp"
fi

# The whole report goes to a log; the run shows each failed test with its errors, and the result.
# The check takes seconds: one still running after OSTREL_VST3_VALIDATOR_SECONDS (default 600) is
# hung, and the watchdog prints the stacks of its threads (the plug-in's among them), stops it and
# fails the run.
log="$work/validator.log"
bound="${OSTREL_VST3_VALIDATOR_SECONDS:-600}"
status=0
bash scripts/watchdog.sh "$bound" --name "the VST3 validator" --output "$log" --hung-file "$work/validator.hung" -- \
    "$validator" -e -l "$bundle" || status=$?
if [[ -e "$work/validator.hung" ]]; then
    tail -n 30 "$log" >&2
    echo "vst3-validator: HUNG: no result within $bound s; the stacks of its threads are above, its report so far: $log" >&2
    exit 1
fi
result="$(grep -E '^Result: ' "$log" | tail -n 1 || true)"

if [[ -z "$result" ]]; then
    tail -n 30 "$log" >&2
    echo "vst3-validator: the validator gave no result (exit status $status); its report: $log" >&2
    exit 1
fi
if [[ "$status" -ne 0 || ! "$result" =~ [[:space:]]0\ tests\ failed ]]; then
    awk '/^\[.*\]$/ && !/(Succeeded|Failed)\]$/ { test = $0; errors = ""; next }
         /^ERROR/ { errors = errors "\n    " $0 }
         /Failed\]$/ { print "vst3-validator: failed " test errors }' "$log" >&2
    echo "vst3-validator: $result (exit status $status); the whole report: $log" >&2
    exit 1
fi
echo "vst3-validator: $result"
