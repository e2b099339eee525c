# shellcheck shell=bash
# Sourced by build.sh: runs the test mode's stages in order and says, as the run's last line, which
# of them did not run. A stage that fails ends the run there, naming the stages left; one that
# cannot run here (exit status 75, EX_TEMPFAIL: the VST3 validator without its SDK's sources,
# offline and without the archive) is passed over, the later stages run, and the run fails at the
# end, naming it. A Ctrl-C ends the run at once, as in any stage.
#   run_test_stages NAME FUNCTION [NAME FUNCTION ...]
# Each stage runs in a subshell of its own with errexit on, as the script's own lines do: called
# in a condition, a function's failed command would not end it.
test_stage_cannot_run=75

# "a, b, c"
test_stage_list() {
    local list
    printf -v list '%s, ' "$@"
    echo "${list%, }"
}

run_test_stages() {
    local names=() stages=() not_run=() i status errexit=0
    while (($# >= 2)); do
        names+=("$1")
        stages+=("$2")
        shift 2
    done
    [[ $- == *e* ]] && errexit=1
    for ((i = 0; i < ${#stages[@]}; i++)); do
        set +e
        (
            set -e
            "${stages[i]}"
        )
        status=$?
        ((errexit)) && set -e
        if ((status == test_stage_cannot_run)); then
            not_run+=("${names[i]}")
        elif ((status != 0)); then
            not_run+=("${names[@]:i+1}")
            if ((${#not_run[@]})); then
                echo "build.sh test: FAILED at ${names[i]} (exit status $status); did not run: $(test_stage_list "${not_run[@]}")" >&2
            else
                echo "build.sh test: FAILED at ${names[i]} (exit status $status)" >&2
            fi
            return "$status"
        fi
    done
    if ((${#not_run[@]})); then
        echo "build.sh test: FAILED: did not run: $(test_stage_list "${not_run[@]}") (the reason is above)" >&2
        return 1
    fi
}
