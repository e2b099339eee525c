# shellcheck shell=bash
# Sourced by the tests of our scripts. fail says what went wrong and counts it; the test ends with
# status 1 when anything failed (exit $((failures > 0))). work is a temporary folder of the test's
# own, removed when the test ends, after script_test_cleanup, which a test redefines to stop what
# it started (a server, a neighbour).
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
script_test_cleanup() { :; }
work="$(mktemp -d)"
trap 'script_test_cleanup; rm -rf "$work"' EXIT
