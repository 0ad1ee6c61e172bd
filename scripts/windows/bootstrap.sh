#!/usr/bin/env bash
# Installs the Debian packages the Windows build needs: the mingw-w64 cross compilers, wine to
# run the programs, Xvfb, xdotool and xwd to drive and picture the smoke test's window, zip for
# the package, and the tools that fetch and build Debian's Qt and ICU sources. Idempotent:
# changes nothing when all are present.
set -euo pipefail

packages=(
    mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 xvfb xdotool x11-apps imagemagick zip dpkg-dev ninja-build cmake perl
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
