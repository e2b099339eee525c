#!/usr/bin/env bash
# ./build.sh demo  - set up, build the plug-in in Release, install it into ~/.vst3 and render a
#                    short demo through it with the headless host.
# ./build.sh test  - set up, check the sources' formatting, build everything and run the whole
#                    test suite; then the core tests of the audio path's bits as older processors
#                    run them (qemu-user); then the suite again built with AddressSanitizer and
#                    UndefinedBehaviorSanitizer (clang, in build-asan), with each fuzz target run
#                    for a bounded time. The VST3 SDK's validator checks the built bundle (from
#                    ../shared/vst3sdk, else fetched at its pinned version: scripts/vst3sdk-sources.sh),
#                    and a ThreadSanitizer build of the thread stress program
#                    (build-tsan) runs the host's, the message and the audio threads at once.
#                    A failed stage ends the run, with a last line naming the stages that did
#                    not run; a validator without its sources does not stop the later stages,
#                    and the run fails at the end, naming it (scripts/test-stages.sh).
# Nothing runs without a bound: ctest gives each test its --timeout, and every other stage's program
# runs under scripts/watchdog.sh, which prints the stacks of a hung program's threads and fails the
# run instead of holding it until the CI's own limit.
set -euo pipefail
cd "$(dirname "$0")"

mode="${1:-demo}"
jobs="$(nproc)"
build="${OSTREL_BUILD_DIR:-build}"

bash scripts/setup.sh

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null

case "$mode" in
    demo)
        cmake --build "$build" --parallel "$jobs" --target OstrelCompressor_VST3 ostrel-host
        bundle="$build/OstrelCompressor_artefacts/Release/VST3/Ostrel Compressor.vst3"
        mkdir -p "$HOME/.vst3"
        rm -rf "$HOME/.vst3/Ostrel Compressor.vst3"
        cp -r "$bundle" "$HOME/.vst3/"
        echo "Installed $HOME/.vst3/Ostrel Compressor.vst3"
        mkdir -p "$build/demo"
        # Two seconds of audio: still running after five minutes, it is hung, and the watchdog
        # shows where.
        bash scripts/watchdog.sh 300 --name "the demo render" -- \
            "$build/tools/ostrel-host" "$HOME/.vst3/Ostrel Compressor.vst3" --info \
                --rate 48000 --block 512 --seconds 2 --signal steps:220:-30:-3 \
                --set Threshold=-24 --set Ratio=4 --set Attack=5 --set Release=120 --set LookAhead=2 \
                --render "$build/demo/demo.wav" --save-state "$build/demo/demo.state"
        ;;
    test)
        root="$(pwd)"
        bundle="$build/OstrelCompressor_artefacts/Release/VST3/Ostrel Compressor.vst3"
        # The sources keep the style of .clang-format: a file out of it fails the run before
        # anything is built.
        format_stage() { git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror; }
        build_stage() { cmake --build "$build" --parallel "$jobs"; }
        # Each test program runs as a few shards of its cases, side by side (a failing shard's
        # output names its failing cases), and the layer probes are single compiles: the run
        # fits a machine of two cores.
        suite_stage() {
            cd "$build"
            bash "$root/scripts/with-display.sh" ctest --output-on-failure --parallel "$jobs" --timeout 600
        }
        # The VST3 SDK's own conformance suite, extensive, on the bundle just built. Without its
        # sources (offline, no archive) it cannot run: the later stages still do, and the run fails
        # at the end, naming it.
        validator_stage() { bash scripts/vst3-validator.sh "$bundle"; }
        # The core tests that hold the audio path's bits, as older processors run them (emulated,
        # the levels side by side).
        levels_stage() { bash scripts/processor-levels.sh "$build"; }
        # The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer (JUCE's library
        # too), and the fuzz targets, each for a bounded time: one clang tree, only what the tests
        # need.
        sanitizer_stage() {
            local sanitized="${OSTREL_SANITIZER_BUILD_DIR:-build-asan}"
            source scripts/sanitizer-env.sh
            configure_sanitizer_build "$sanitized"
            cmake --build "$sanitized" --parallel "$jobs" --target \
                ostrel_core_tests ostrel_controls_tests ostrel_editor_tests ostrel_host_tests ostrel_fuzz
            cd "$sanitized"
            bash "$root/scripts/with-display.sh" ctest --output-on-failure --parallel "$jobs" --timeout 900
        }
        # The host's threads, the message thread and the audio thread at once, under
        # ThreadSanitizer for a bounded time: any report in our code fails the run.
        stress_stage() { bash scripts/tsan-stress.sh; }
        # A stage that fails ends the run with a line naming the stages that did not run.
        source scripts/test-stages.sh
        run_test_stages "the formatting check" format_stage "the build" build_stage \
            "the test suite" suite_stage "the VST3 validator" validator_stage \
            "the processor levels" levels_stage "the sanitizer and fuzzing stage" sanitizer_stage \
            "the thread stress" stress_stage
        ;;
    *)
        echo "usage: ./build.sh demo|test" >&2
        exit 2
        ;;
esac
