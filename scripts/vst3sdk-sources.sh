#!/usr/bin/env bash
# Provides the VST3 SDK's sources for its validator (scripts/vst3-validator.sh) in WORK/src, named
# in WORK/src.id (a later run finds them there while their origin is the same).
#   scripts/vst3sdk-sources.sh WORK
#
# From the archive in ../shared/vst3sdk beside the clone (or OSTREL_VST3SDK_DIR) when it is there,
# as on the CI. Else from the SDK's public repository at its tag v3.7.13_build_42, the archive's
# version: fetched with git into WORK/vst3sdk, the tag checked against the commit pinned here (whose
# tree pins the submodules' commits in turn), with the submodules the validator is built from
# (base, cmake, pluginterfaces, public.sdk; not VSTGUI nor the documentation).
#   OSTREL_VST3SDK_GIT     the repository (default the public one); its submodules are taken from
#                          beside it (../vst3_base, ...), as the SDK's .gitmodules names them
#   OSTREL_VST3SDK_COMMIT  the commit the tag must name (default the published one)
#   OSTREL_VST3SDK_FETCH_SECONDS  the bound on the whole fetch (default 900); a transfer slower than
#                          1000 bytes/s for a minute fails sooner
# A checkout whose export fails (damaged objects) is removed and fetched once more. When neither is
# possible (no archive, no network, a server that never answers), one line says so, with git's
# reason, and gives the command that provides them; the exit status is then 75 (EX_TEMPFAIL: the
# validator cannot run here yet), and 1 when the tag is refused. A Ctrl-C ends the fetch at once.
set -euo pipefail
cd "$(dirname "$0")/.."

[[ $# -eq 1 ]] || { echo "usage: vst3sdk-sources.sh WORK" >&2; exit 2; }
mkdir -p "$1"
work="$(cd "$1" && pwd)"
sdk="${OSTREL_VST3SDK_DIR:-$(dirname "$(pwd)")/shared/vst3sdk}"
archive="$sdk/vst3sdk-3.7.13-validator-src.tar.gz"
repository="${OSTREL_VST3SDK_GIT:-https://github.com/steinbergmedia/vst3sdk.git}"
tag="v3.7.13_build_42"
commit="${OSTREL_VST3SDK_COMMIT:-8b59557d881bb0158ba08ff256b26f025f078314}"
parts=(base cmake pluginterfaces public.sdk)
fetch_seconds="${OSTREL_VST3SDK_FETCH_SECONDS:-900}"
sources_missing=75
checkout="$work/vst3sdk"

say() { echo "vst3-validator: $*" >&2; }

# Unpacked or exported once per origin.
provided() { [[ -d "$work/src" && "$(cat "$work/src.id" 2>/dev/null)" == "$1" ]]; }

if [[ -f "$archive" ]]; then
    id="archive $(sha256sum <"$archive" | cut -d ' ' -f 1)"
    provided "$id" && exit 0
    rm -rf "$work/src" "$work/src.id"
    mkdir -p "$work/src"
    tar -xzf "$archive" -C "$work/src"
    echo "$id" >"$work/src.id"
    exit 0
fi

id="git $tag $commit"
provided "$id" && exit 0

# A checkout at the pinned commit with each part at the commit its tree records (git submodule
# status marks one that is missing, elsewhere or in conflict with -, + or U).
at_pin() {
    [[ "$(git -C "$checkout" rev-parse -q --verify 'HEAD^{commit}' 2>/dev/null)" == "$commit" ]] || return 1
    local status
    status="$(git -C "$checkout" submodule status -- "${parts[@]}" 2>/dev/null)" || return 1
    [[ "$(grep -c '^ ' <<<"$status")" -eq "${#parts[@]}" ]]
}

# git bounded: a server that stalls a transfer fails it after a minute, and one that never answers
# (or trickles) ends with the whole fetch's bound; the submodules' fetches take the same settings.
# timeout runs git in a process group of its own, which a Ctrl-C at the terminal does not reach,
# and a shell defers its traps while a command runs in the foreground: git runs in the background,
# and an interrupt, a TERM or a HUP (the terminal closed, which reaches only the terminal's own
# group) stops its group at once and ends the script with the signal's status.
deadline=$((SECONDS + fetch_seconds))
fetcher=""
bounded_git() {
    local left=$((deadline - SECONDS)) status=0
    ((left > 0)) || { echo "no answer within $fetch_seconds s"; return 1; }
    timeout -k 10 "$left" git -c http.lowSpeedLimit=1000 -c http.lowSpeedTime=60 "$@" &
    fetcher=$!
    wait "$fetcher" || status=$?
    fetcher=""
    # timeout's own status (124, or 137 after its KILL): git was stopped, and said nothing of it.
    if ((status == 124 || status == 137)); then echo "no answer within $fetch_seconds s"; fi
    return "$status"
}
stop_fetch() {
    trap '' INT TERM HUP
    if [[ -n "$fetcher" ]]; then
        # The group, and timeout itself should it not have made that group yet; then its end, and
        # what is still in its group (git's transport helper outlives git a moment), so that
        # nothing of the fetch outlives the script.
        kill -TERM -- "-$fetcher" "$fetcher" 2>/dev/null || true
        wait "$fetcher" 2>/dev/null || true
        kill -KILL -- "-$fetcher" 2>/dev/null || true
    fi
    rm -rf "$checkout.partial"
    trap - "$1"
    kill -"$1" "$$"
    exit $((128 + $(kill -l "$1")))
}
trap 'stop_fetch INT' INT
trap 'stop_fetch TERM' TERM
trap 'stop_fetch HUP' HUP

# Only the tag is fetched, shallow, and the submodules at their recorded commits: the whole
# history is large and the validator needs none of it. Exit status 3: the tag names another commit.
# (Each step checked by hand: a function called in a test runs without errexit.)
fetch() {
    local partial="$checkout.partial" found
    rm -rf "$partial"
    git init -q "$partial" || return 1
    git -C "$partial" remote add origin "$repository" || return 1
    bounded_git -C "$partial" fetch --depth 1 origin "refs/tags/$tag:refs/tags/$tag" || return 1
    found="$(git -C "$partial" rev-parse --verify "refs/tags/$tag^{commit}")" || return 1
    if [[ "$found" != "$commit" ]]; then
        echo "$found" >"$work/fetch.found"
        return 3
    fi
    git -C "$partial" -c advice.detachedHead=false checkout -q "$commit" || return 1
    bounded_git -C "$partial" submodule update --init --depth 1 -- "${parts[@]}" || return 1
    rm -rf "$checkout" && mv "$partial" "$checkout"
}

# The cause as git gave it (its first error: a refused protocol, an unknown host), else the
# fetch's bound, else a guess; and a command that works as printed whatever is left in the checkout's
# place (a stale or damaged checkout, a partial one) and whatever its path holds.
missing() {
    rm -rf "$checkout.partial"
    local cause
    cause="$(grep -m 1 -E '^(fatal|error): |^no answer within ' "$work/fetch.log" 2>/dev/null)" || cause="offline?"
    say "the VST3 SDK's sources are missing: no $archive, and no fetch from $repository" \
        "($cause; $work/fetch.log has the whole log); provide them with:" \
        "rm -rf $(printf '%q' "$checkout") && git clone --depth 1 --branch $tag" \
        "--recurse-submodules=base --recurse-submodules=cmake --recurse-submodules=pluginterfaces" \
        "--recurse-submodules=public.sdk --shallow-submodules $(printf '%q %q' "$repository" "$checkout")"
    exit "$sources_missing"
}

fetch_at_pin() {
    echo "vst3-validator: fetching the VST3 SDK's sources ($tag) from $repository into $checkout"
    local status=0
    fetch >"$work/fetch.log" 2>&1 || status=$?
    if [[ "$status" -eq 3 ]]; then
        rm -rf "$checkout.partial"
        say "refused: the tag $tag of $repository names $(cat "$work/fetch.found"), not the pinned $commit"
        exit 1
    fi
    [[ "$status" -eq 0 ]] && at_pin || missing
}

# What the commits hold, nothing else: an edit in the checkout does not reach the build. Fails
# when the checkout's objects are damaged (HEAD and the submodules' status say nothing of them).
export_sources() {
    local part
    rm -rf "$work/src" "$work/src.id"
    mkdir -p "$work/src" || return 1
    git -C "$checkout" archive HEAD | tar -x -C "$work/src" || return 1
    for part in "${parts[@]}"; do
        git -C "$checkout/$part" archive --prefix="$part/" HEAD | tar -x -C "$work/src" || return 1
    done
    # The submodules left out (VSTGUI, the documentation) leave empty folders; the tree is no checkout.
    find "$work/src" -mindepth 1 -maxdepth 1 -type d -empty -delete || return 1
    rm -f "$work/src/.gitmodules"
    # The hosting samples beside the validator need gtkmm (the editor host) and JACK (the audio
    # host): only the validator is built, as in the archive.
    echo "add_subdirectory(validator)" >"$work/src/public.sdk/samples/vst-hosting/CMakeLists.txt" || return 1
}

at_pin || fetch_at_pin
if ! export_sources 2>"$work/export.log"; then
    echo "vst3-validator: the checkout in $checkout cannot be read ($work/export.log says why): fetched again"
    rm -rf "$checkout" "$work/src"
    fetch_at_pin
    export_sources 2>>"$work/fetch.log" || { rm -rf "$work/src"; missing; }
fi
echo "$id" >"$work/src.id"
