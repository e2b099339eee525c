#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when any is missing.
# Further packages named as arguments are installed the same way (the peer benchmark's).
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    libfreetype-dev libasound2-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libpng-dev libjpeg-dev zlib1g-dev
    libcurl4-gnutls-dev openssl
    libexpat1-dev
    clang libclang-rt-14-dev clang-format
    xvfb x11-utils xauth
    qemu-user
    procps # ps and pkill: the watchdog finds the programs of a stage by parent (scripts/watchdog.sh)
    gdb # the stacks the watchdog prints of a hung program (scripts/watchdog.sh)
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
