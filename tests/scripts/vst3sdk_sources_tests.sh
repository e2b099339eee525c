#!/usr/bin/env bash
# Where the VST3 validator's sources come from (scripts/vst3sdk-sources.sh), away from the folder
# beside the clone: a repository laid out as the SDK's (a superproject whose .gitmodules names its
# parts beside it, VSTGUI and the documentation among them) stands in for the public one, served
# over file:// as a remote is, its tag at a commit of this run that the case pins.
# - fetched at the pinned commit, the sources are what the commits hold: the parts the validator
#   needs, no other submodule (their repositories do not even exist here), the hosting samples
#   cut to the validator; a later run with the repository gone reuses them, and an edit in the
#   checkout does not reach them; a checkout at the pinned commit whose objects are damaged is
#   fetched again;
# - a tag that names another commit than the pinned one is refused, nothing kept;
# - offline (no repository to fetch from), or a server that never answers, and without the
#   archive: one line, with git's reason and the command that provides the sources, which works as
#   printed whatever is in the checkout's place and whatever its path holds; exit status 75, which
#   the validator passes on (it cannot run here);
# - a Ctrl-C (or a TERM, or a HUP when the terminal closes) while a server that never answers
#   holds the fetch ends it at once, with the signal's status and nothing of the fetch left running;
# - the archive beside the clone comes first: nothing is fetched.
#   vst3sdk_sources_tests.sh SOURCES_SCRIPT
set -uo pipefail

sources_script="$1"
source "$(dirname "$0")/script-test.sh"
server_pid=""
script_test_cleanup() { [[ -z "$server_pid" ]] || kill "$server_pid" 2>/dev/null; }

# Commits of their own, whoever runs the test; submodules from local paths (git allows the file
# protocol for them only when told).
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.invalid GIT_AUTHOR_DATE="2025-02-28T12:00:00Z"
export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.invalid GIT_COMMITTER_DATE="2025-02-28T12:00:00Z"
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
export GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=protocol.file.allow GIT_CONFIG_VALUE_0=always

# The SDK's layout in small: the top level, and one repository per part beside it.
tree="$work/tree"
mkdir -p "$tree/base/source" "$tree/cmake/modules" "$tree/pluginterfaces/base" \
    "$tree/public.sdk/samples/vst-hosting/validator"
echo "project(vstsdk)" >"$tree/CMakeLists.txt"
echo "base" >"$tree/base/source/fobject.cpp"
echo "cmake" >"$tree/cmake/modules/SMTG_AddVST3Library.cmake"
echo "pluginterfaces" >"$tree/pluginterfaces/base/funknown.h"
echo "validator" >"$tree/public.sdk/samples/vst-hosting/validator/CMakeLists.txt"
printf 'add_subdirectory(audiohost)\nadd_subdirectory(editorhost)\nadd_subdirectory(validator)\n' \
    >"$tree/public.sdk/samples/vst-hosting/CMakeLists.txt"

remote="$work/remote"
mkdir -p "$remote"
declare -A repositories=([base]=vst3_base [cmake]=vst3_cmake [pluginterfaces]=vst3_pluginterfaces
    [public.sdk]=vst3_public_sdk [doc]=vst3_doc [vstgui4]=vstgui)
git init -q -b main "$remote/vst3sdk"
cp "$tree/CMakeLists.txt" "$remote/vst3sdk/"
for part in "${!repositories[@]}"; do
    printf '[submodule "%s"]\n\tpath = %s\n\turl = ../%s\n' "$part" "$part" "${repositories[$part]}" \
        >>"$remote/vst3sdk/.gitmodules"
    if [[ -d "$tree/$part" ]]; then
        git init -q -b main "$remote/${repositories[$part]}"
        cp -r "$tree/$part/." "$remote/${repositories[$part]}/"
        git -C "$remote/${repositories[$part]}" add -A
        git -C "$remote/${repositories[$part]}" commit -qm "$part"
        recorded="$(git -C "$remote/${repositories[$part]}" rev-parse HEAD)"
    else
        recorded="$(printf '%040d' 1)" # a part whose repository is not there: never to be fetched
    fi
    git -C "$remote/vst3sdk" update-index --add --cacheinfo "160000,$recorded,$part"
done
git -C "$remote/vst3sdk" add CMakeLists.txt .gitmodules # add -A would drop the parts, absent from its tree
git -C "$remote/vst3sdk" commit -qm "vst3sdk"
git -C "$remote/vst3sdk" tag -a -m "the release" v3.7.13_build_42
pinned="$(git -C "$remote/vst3sdk" rev-parse 'v3.7.13_build_42^{commit}')"

# The script as a clone away from the SDK's folder runs it.
provide() {
    OSTREL_VST3SDK_DIR="$work/no-folder" OSTREL_VST3SDK_GIT="file://$remote/vst3sdk" OSTREL_VST3SDK_COMMIT="$pinned" \
        bash "$sources_script" "$@"
}

# Fetched at the pinned commit.
out="$work/fetched"
provide "$out" >"$work/log" 2>&1
status=$?
[[ "$status" -eq 0 ]] || fail "a fetch at the pinned commit: exit status $status: $(cat "$work/log" "$out/fetch.log")"
[[ "$(cat "$out/src.id" 2>/dev/null)" == "git v3.7.13_build_42 $pinned" ]] ||
    fail "a fetch at the pinned commit: the sources are named '$(cat "$out/src.id" 2>/dev/null)'"
for file in CMakeLists.txt base/source/fobject.cpp cmake/modules/SMTG_AddVST3Library.cmake \
    pluginterfaces/base/funknown.h public.sdk/samples/vst-hosting/validator/CMakeLists.txt; do
    cmp -s "$tree/$file" "$out/src/$file" || fail "a fetch at the pinned commit: $file is not the commit's"
done
for left_out in doc vstgui4 .git .gitmodules; do
    [[ ! -e "$out/src/$left_out" ]] || fail "a fetch at the pinned commit: the sources hold $left_out"
done
[[ "$(cat "$out/src/public.sdk/samples/vst-hosting/CMakeLists.txt" 2>/dev/null)" == "add_subdirectory(validator)" ]] ||
    fail "a fetch at the pinned commit: the hosting samples are not cut to the validator"

# Reused with the repository gone; an edit in the checkout stays out of the sources made anew.
mv "$remote" "$remote.away"
provide "$out" >"$work/log" 2>&1
status=$?
[[ "$status" -eq 0 ]] || fail "a second run without the repository: exit status $status: $(cat "$work/log")"
echo "an edit" >>"$out/vst3sdk/base/source/fobject.cpp"
rm -rf "$out/src"
provide "$out" >"$work/log" 2>&1
status=$?
[[ "$status" -eq 0 ]] || fail "sources made anew from the checkout: exit status $status: $(cat "$work/log")"
cmp -s "$tree/base/source/fobject.cpp" "$out/src/base/source/fobject.cpp" ||
    fail "sources made anew from the checkout: an edit in the checkout reached them"
mv "$remote.away" "$remote"

# A checkout at the pinned commit whose objects are lost (HEAD and the submodules' status still
# look right): fetched again, not reused for ever.
gitdir="$(git -C "$out/vst3sdk/base" rev-parse --absolute-git-dir)"
find "$gitdir/objects" -type f \( -name "*.pack" -o -name "*.idx" -o -path "*/objects/??/*" \) -delete
rm -rf "$out/src" "$out/src.id"
provide "$out" >"$work/log" 2>&1
status=$?
[[ "$status" -eq 0 ]] || fail "a damaged checkout at the pinned commit: exit status $status, not fetched again: $(tr '\n' ' ' <"$work/log")"
cmp -s "$tree/base/source/fobject.cpp" "$out/src/base/source/fobject.cpp" ||
    fail "a damaged checkout at the pinned commit: the sources are not the commit's"

# A tag that names another commit than the pinned one.
other="$(printf '%040d' 2)"
OSTREL_VST3SDK_DIR="$work/no-folder" OSTREL_VST3SDK_GIT="file://$remote/vst3sdk" OSTREL_VST3SDK_COMMIT="$other" \
    bash "$sources_script" "$work/refused" >/dev/null 2>"$work/log"
status=$?
[[ "$status" -ne 0 ]] || fail "a tag at another commit than the pinned one: accepted"
grep -q "refused: the tag v3.7.13_build_42 of file://$remote/vst3sdk names $pinned, not the pinned $other" "$work/log" ||
    fail "a tag at another commit than the pinned one: no message that says so: $(cat "$work/log")"
for kept in src src.id vst3sdk vst3sdk.partial; do
    [[ ! -e "$work/refused/$kept" ]] || fail "a tag at another commit than the pinned one: $kept is kept"
done

# A server that never answers (a transport that waits for ever): the fetch's bound ends it, with
# the one line.
start=$SECONDS
GIT_CONFIG_COUNT=2 GIT_CONFIG_KEY_1=protocol.ext.allow GIT_CONFIG_VALUE_1=always OSTREL_VST3SDK_FETCH_SECONDS=2 \
    OSTREL_VST3SDK_DIR="$work/no-folder" OSTREL_VST3SDK_GIT="ext::sleep 600" OSTREL_VST3SDK_COMMIT="$pinned" \
    timeout -k 5 60 bash "$sources_script" "$work/silent" >/dev/null 2>"$work/log"
status=$?
[[ "$status" -eq 75 && $((SECONDS - start)) -lt 30 ]] ||
    fail "a server that never answers: exit status $status after $((SECONDS - start)) s: $(cat "$work/log")"
[[ "$(wc -l <"$work/log")" -eq 1 ]] && grep -q "the VST3 SDK's sources are missing: .*(no answer within 2 s; .*provide them with: rm -rf .* && git clone" "$work/log" ||
    fail "a server that never answers: not the one line with the bound and the command: $(cat "$work/log")"

# Offline and without the archive: one line, with the command that provides the sources. That
# command works as printed (bash -c), once the repository can be reached, whatever is in the
# checkout's place and whatever its path holds, and the next run takes its sources from the
# checkout without a fetch of its own.
#   case: the checkout's place | what is there before the run
good="$out/vst3sdk"
make_state() { # KIND CHECKOUT
    case "$1" in
        stale) # a repository at another commit, as an older version's checkout
            git init -q -b main "$2" && echo "older" >"$2/CMakeLists.txt" && git -C "$2" add -A &&
                git -C "$2" commit -qm "older" ;;
        damaged) # the pinned commit, its objects and its parts' lost (HEAD no longer reads)
            cp -r "$good" "$2" &&
                find "$2/.git" -type f -path "*/objects/*" \( -name "*.pack" -o -name "*.idx" -o -path "*/objects/??/*" \) \
                    -delete ;;
        partial) mkdir -p "$2" && echo "half" >"$2/CMakeLists.txt" ;; # an interrupted clone's leftovers
    esac
}
later="$work/later"
offline_cases=(
    "$work/offline|nothing"
    "$work/offline-stale|stale"
    "$work/offline-damaged|damaged"
    "$work/offline with space/and 'quote'|partial"
)
for offline_case in "${offline_cases[@]}"; do
    place="${offline_case%|*}" state="${offline_case##*|}"
    mkdir -p "$place"
    make_state "$state" "$place/vst3sdk"
    OSTREL_VST3SDK_DIR="$work/no-folder" OSTREL_VST3SDK_GIT="file://$later/vst3sdk" OSTREL_VST3SDK_COMMIT="$pinned" \
        bash "$sources_script" "$place" >/dev/null 2>"$work/log"
    status=$?
    [[ "$status" -eq 75 ]] || fail "offline ($place, $state): exit status $status, not 75"
    [[ "$(wc -l <"$work/log")" -eq 1 ]] || fail "offline ($place, $state): not one line: $(cat "$work/log")"
    grep -q "the VST3 SDK's sources are missing: .*provide them with: rm -rf .* && git clone --depth 1 --branch v3.7.13_build_42 .* file://$later/vst3sdk .*/vst3sdk\$" "$work/log" ||
        fail "offline ($place, $state): no message with the command that provides them: $(cat "$work/log")"
    mv "$remote" "$later"
    printed="$(sed -n 's/.*provide them with: //p' "$work/log")"
    bash -c "$printed" >"$work/clone.log" 2>&1 ||
        fail "offline ($place, $state): the command the message gives failed: $printed: $(cat "$work/clone.log")"
    mv "$later" "$remote"
    OSTREL_VST3SDK_DIR="$work/no-folder" OSTREL_VST3SDK_GIT="file://$later/vst3sdk" OSTREL_VST3SDK_COMMIT="$pinned" \
        bash "$sources_script" "$place" >"$work/log" 2>&1
    status=$?
    [[ "$status" -eq 0 ]] && ! grep -q "fetching" "$work/log" ||
        fail "offline ($place, $state): after the command the message gives: exit status $status: $(cat "$work/log")"
    cmp -s "$tree/base/source/fobject.cpp" "$place/src/base/source/fobject.cpp" ||
        fail "offline ($place, $state): after the command the message gives: the sources are not the commit's"
done

# Where git refuses the fetch, the line gives git's reason, not a guess: a local mirror whose parts
# git's file-protocol rule refuses (protocol.file.allow left at its default).
GIT_CONFIG_COUNT=0 OSTREL_VST3SDK_DIR="$work/no-folder" OSTREL_VST3SDK_GIT="file://$remote/vst3sdk" \
    OSTREL_VST3SDK_COMMIT="$pinned" bash "$sources_script" "$work/refused-file" >/dev/null 2>"$work/log"
status=$?
[[ "$status" -eq 75 ]] && grep -q "(fatal: transport 'file' not allowed; " "$work/log" && ! grep -q "offline?" "$work/log" ||
    fail "a mirror git's file-protocol rule refuses: exit status $status, not git's reason: $(cat "$work/log")"

# The validator cannot run without its sources: it passes the status on.
mkdir -p "$work/bundle.vst3"
OSTREL_VST3SDK_BUILD_DIR="$work/validator" OSTREL_VST3SDK_DIR="$work/no-folder" \
    OSTREL_VST3SDK_GIT="file://$work/unreachable/vst3sdk" OSTREL_VST3SDK_COMMIT="$pinned" \
    bash "$(dirname "$sources_script")/vst3-validator.sh" "$work/bundle.vst3" >/dev/null 2>"$work/log"
status=$?
[[ "$status" -eq 75 ]] || fail "the validator without its sources: exit status $status, not 75: $(cat "$work/log")"

# A Ctrl-C at the terminal (an INT to the script's process group), an INT to the script alone, a
# TERM or a HUP (the terminal closed) while a server that never answers holds the fetch (a
# loopback socket that accepts and says nothing, on a port the system picks): the script ends at
# once with the signal's status, and no git or timeout of the fetch is left. The signal goes once
# the server has the fetch's connection. (The fetch's own bound is far off.)
signal_cases=(
    "INT|group|130"
    "INT|script|130"
    "TERM|script|143"
    "HUP|script|129"
)
for signal_case in "${signal_cases[@]}"; do
    IFS='|' read -r signal target expected <<<"$signal_case"
    coproc SILENT_SERVER {
        exec perl -e 'use Socket; socket(my $s, PF_INET, SOCK_STREAM, 0) or die "socket: $!";
            bind($s, pack_sockaddr_in(0, inet_aton("127.0.0.1"))) or die "bind: $!"; listen($s, 16) or die "listen: $!";
            $| = 1; print((unpack_sockaddr_in(getsockname($s)))[0], "\n");
            my @held; while (accept(my $c, $s)) { push @held, $c; print "accepted\n"; }'
    }
    server_pid=$SILENT_SERVER_PID
    read -t 30 -r port <&"${SILENT_SERVER[0]}"
    signalled="$work/signalled-$signal-$target"
    set -m # the script in a process group of its own, as a terminal's foreground job
    OSTREL_VST3SDK_FETCH_SECONDS=90 OSTREL_VST3SDK_DIR="$work/no-folder" \
        OSTREL_VST3SDK_GIT="http://127.0.0.1:$port/vst3sdk.git" OSTREL_VST3SDK_COMMIT="$pinned" \
        bash "$sources_script" "$signalled" >"$work/log" 2>&1 &
    script_pid=$!
    set +m
    if read -t 30 -r _ <&"${SILENT_SERVER[0]}"; then
        if [[ "$target" == group ]]; then kill -"$signal" -- "-$script_pid"; else kill -"$signal" "$script_pid"; fi
        for ((tenth = 0; tenth < 100; tenth++)); do
            kill -0 "$script_pid" 2>/dev/null || break
            sleep 0.1
        done
    else
        fail "$signal to the $target during a fetch from a server that never answers: no connection: $(cat "$work/log")"
    fi
    if kill -0 "$script_pid" 2>/dev/null; then
        fail "$signal to the $target during a fetch from a server that never answers: still running 10 s later: $(cat "$work/log")"
        kill -KILL -- "-$script_pid" 2>/dev/null
    fi
    wait "$script_pid"
    status=$?
    [[ "$status" -eq "$expected" ]] ||
        fail "$signal to the $target during a fetch from a server that never answers: exit status $status, not $expected: $(cat "$work/log")"
    # Found by what only this run's fetch holds in its command line (its folder, the server's port);
    # one killed a moment ago may not have been scheduled to end yet, and an ended one waits as a
    # zombie for its reaper.
    for ((tenth = 0; tenth < 50; tenth++)); do
        left="$(pgrep -f -- "$signalled|127\.0\.0\.1:$port/" | while read -r pid; do
            [[ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" =~ ^[ZX]?$ ]] || echo "$pid"
        done)"
        [[ -n "$left" ]] || break
        sleep 0.1
    done
    [[ -z "$left" ]] ||
        fail "$signal to the $target during a fetch from a server that never answers: left running: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
    [[ -z "$left" ]] || kill -KILL $left 2>/dev/null
    kill "$server_pid"
    wait "$server_pid" 2>/dev/null
    server_pid=""
done

# The archive beside the clone comes first.
mkdir -p "$work/folder"
tar -czf "$work/folder/vst3sdk-3.7.13-validator-src.tar.gz" -C "$tree" .
OSTREL_VST3SDK_DIR="$work/folder" OSTREL_VST3SDK_GIT="file://$work/unreachable/vst3sdk" \
    bash "$sources_script" "$work/unpacked" >"$work/log" 2>&1
status=$?
[[ "$status" -eq 0 ]] || fail "the archive beside the clone: exit status $status: $(cat "$work/log")"
[[ "$(cat "$work/unpacked/src.id" 2>/dev/null)" == "archive "* && ! -e "$work/unpacked/vst3sdk" ]] ||
    fail "the archive beside the clone: not taken from it ($(cat "$work/unpacked/src.id" 2>/dev/null))"
cmp -s "$tree/base/source/fobject.cpp" "$work/unpacked/src/base/source/fobject.cpp" ||
    fail "the archive beside the clone: its files are not in the sources"

exit $((failures > 0))
