#!/usr/bin/env bash
# Probe: a fetched checkout at the pinned commit whose objects are damaged is reused for ever: every run fails
# with git and tar errors, neither fetched again nor said in one line with the command.
#   vst3sdk_sources_probes.sh SOURCES_SCRIPT
set -uo pipefail

sources_script="$1"
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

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
provide() {
    OSTREL_VST3SDK_DIR="$work/no-folder" OSTREL_VST3SDK_GIT="file://$remote/vst3sdk" OSTREL_VST3SDK_COMMIT="$pinned" \
        bash "$sources_script" "$@"
}
out="$work/fetched"
provide "$out" >/dev/null 2>&1 || fail "the first fetch failed"
gitdir="$(git -C "$out/vst3sdk/base" rev-parse --absolute-git-dir)"
find "$gitdir/objects" -type f \( -name "*.pack" -o -name "*.idx" -o -path "*/objects/??/*" \) -delete
rm -rf "$out/src" "$out/src.id"
provide "$out" >"$work/log" 2>&1
status=$?
[[ "$status" -eq 0 ]] || fail "a damaged checkout at the pin: exit status $status, not fetched again; it says: $(tr '\n' ' ' <"$work/log")"
exit $((failures > 0))
