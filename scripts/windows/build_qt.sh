#!/usr/bin/env bash
# Builds Qt for 64-bit Windows once, from Debian's own qt6-base source (the host Qt's version),
# with mingw-w64 and the host Qt as its tools, into "$TESSARIC_WINDOWS_CACHE/qt6"
# (default ~/.cache/tessaric-windows/qt6). Does nothing when that Qt is already installed.
# Takes some 4,400 CPU-seconds; run it in the background: nice -n 15 scripts/windows/build_qt.sh
set -euo pipefail
source "$(dirname "$0")/common.sh"

begin_cached_build qt6-base qt6-base-dev "$windows_qt"
src="$windows_cache/src/qt6-base-$upstream"  # upstream: 6.4.2+dfsg
build="$windows_cache/build-qt6"

# Debian's repack drops src/3rdparty/wintab, so tablet events are off. OpenGL stays, loaded at
# run time (dynamic), as the Windows platform plugin of this version does not build without it.
# Only what the editor and its tests use: Core, Gui, Widgets, Test; the windows, offscreen and
# minimal platforms; the Windows styles.
# DirectWrite 3 goes with Direct2D: Qt Gui builds its font database only when both are on.
rm -rf "$build"
mkdir -p "$build"
cd "$build"
"$src/configure" \
    -prefix "$windows_qt" \
    -xplatform win32-g++ \
    -qt-host-path /usr \
    -release -shared -opensource -confirm-license \
    -nomake examples -nomake tests \
    -opengl dynamic -no-dbus -no-icu \
    -qt-zlib -qt-libpng -no-libjpeg -qt-pcre -qt-freetype -qt-harfbuzz -qt-doubleconversion \
    -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent \
    -no-feature-xml -no-feature-tabletevent -no-feature-direct2d -no-feature-directwrite3 \
    -no-feature-vulkan \
    -- \
    -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo_root/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build . --parallel "$(nproc)"
cmake --install .
# Qt's Chinese translations, which the program loads from Qt's own folder (Debian's, as on Linux)
mkdir -p "$windows_qt/translations"
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$windows_qt/translations/"
touch "$windows_qt/.complete"
echo "Qt for Windows installed in $windows_qt"
