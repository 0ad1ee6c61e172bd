#!/usr/bin/env bash
# Installs the Debian packages the Windows build needs: the mingw-w64 cross compilers, wine to
# run the programs, Xvfb, xdotool and ImageMagick to drive and picture the smoke test's window,
# zip for the package, and the tools that fetch and build Debian's Qt and ICU sources.
# Idempotent: changes nothing when all are present.
set -euo pipefail
exec "$(dirname "$0")/../bootstrap.sh" \
    mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
    wine wine64 xvfb xdotool imagemagick zip unzip dpkg-dev ninja-build cmake perl ruby \
    fonts-noto-cjk qt6-translations-l10n
