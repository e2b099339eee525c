#!/usr/bin/env bash
# The test mode's stages (scripts/test-stages.sh, as build.sh runs them), with stand-ins for the
# stages: the run's last line names the stages that did not run.
# - all pass: each runs once, in order, and nothing is said;
# - one that cannot run here (exit status 75, the validator without its sources): the later ones
#   still run, and the run fails at the end with one line naming it;
# - one that fails: the run ends there with its status, and one line names it and the stages left;
# - a stage's failed command ends that stage (errexit holds inside a stage).
#   test_stages_tests.sh STAGES_SCRIPT
set -uo pipefail

stages_script="$1"
source "$(dirname "$0")/script-test.sh"

# A stage that notes its run, then ends with the status the case gives it.
declare -A stage_status
stage_a() { echo a >>"$work/ran"; return "${stage_status[a]}"; }
stage_b() { echo b >>"$work/ran"; return "${stage_status[b]}"; }
stage_c() { echo c >>"$work/ran"; return "${stage_status[c]}"; }
stage_d() { echo d >>"$work/ran"; return "${stage_status[d]}"; }

#   case: the stages' statuses | the run's status | the stages that ran | its last line ("" none)
cases=(
    "0 0 0 0|0|a b c d|"
    "0 75 0 0|1|a b c d|build.sh test: FAILED: did not run: stage B (the reason is above)"
    "75 0 75 0|1|a b c d|build.sh test: FAILED: did not run: stage A, stage C (the reason is above)"
    "0 3 0 0|3|a b|build.sh test: FAILED at stage B (exit status 3); did not run: stage C, stage D"
    "75 0 8 0|8|a b c|build.sh test: FAILED at stage C (exit status 8); did not run: stage A, stage D"
    "0 0 0 1|1|a b c d|build.sh test: FAILED at stage D (exit status 1)"
)
for case in "${cases[@]}"; do
    IFS='|' read -r statuses expected_status expected_ran expected_line <<<"$case"
    read -r 'stage_status[a]' 'stage_status[b]' 'stage_status[c]' 'stage_status[d]' <<<"$statuses"
    rm -f "$work/ran"
    (
        set -euo pipefail
        source "$stages_script"
        run_test_stages "stage A" stage_a "stage B" stage_b "stage C" stage_c "stage D" stage_d
    ) >"$work/out" 2>"$work/err"
    status=$?
    ran="$(tr '\n' ' ' <"$work/ran" 2>/dev/null)"
    [[ "$status" -eq "$expected_status" ]] || fail "stages ending $statuses: exit status $status, not $expected_status"
    [[ "${ran% }" == "$expected_ran" ]] || fail "stages ending $statuses: ran '${ran% }', not '$expected_ran'"
    [[ "$(cat "$work/err")" == "$expected_line" ]] ||
        fail "stages ending $statuses: said '$(cat "$work/err")', not '$expected_line'"
done

# A stage's failed command ends it, as in the script's own lines.
stage_halted() {
    false
    echo "after a failed command" >>"$work/ran"
}
rm -f "$work/ran"
(
    set -euo pipefail
    source "$stages_script"
    run_test_stages "the halted stage" stage_halted
) >/dev/null 2>"$work/err"
status=$?
[[ "$status" -eq 1 && ! -e "$work/ran" ]] ||
    fail "a stage's failed command: exit status $status, the stage went on: $(cat "$work/ran" 2>/dev/null)"

exit $((failures > 0))
