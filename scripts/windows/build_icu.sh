#!/usr/bin/env bash
# Builds ICU for 64-bit Windows once, from Debian's own icu source (the host ICU's version),
# with mingw-w64, into "$TESSARIC_WINDOWS_CACHE/icu". Does nothing when it is already installed.
# The converters and transliterators then run the same code on the same data as on Linux.
set -euo pipefail
source "$(dirname "$0")/common.sh"

begin_cached_build icu libicu-dev "$windows_icu"
src="$windows_cache/src/icu-$upstream/source"  # upstream: 72.1
build="$windows_cache/build-icu"
host_tools="$windows_cache/build-icu-host"

# A cross build of ICU runs the host's ICU tools of the same version (genccode, icupkg,
# pkgdata, ...). Debian ships them in icu-devtools: give ICU a host build tree made of those.
rm -rf "$host_tools" "$build"
mkdir -p "$host_tools/bin" "$host_tools/lib" "$host_tools/config"
for tool in $(dpkg -L icu-devtools | grep -E '^/usr/s?bin/'); do
    ln -s "$tool" "$host_tools/bin/"
done
cat >"$host_tools/config/icucross.mk" <<MK
CROSS_ICU_VERSION=$upstream
TOOLEXEEXT=
TOOLBINDIR=\$(cross_buildroot)/bin
TOOLLIBDIR=\$(cross_buildroot)/lib
INVOKE=
PKGDATA_INVOKE=
MK
# Empty: each make of the cross build then takes its own folder as CURR_FULL_DIR, as it must.
: >"$host_tools/config/icucross.inc"

mkdir -p "$build"
cd "$build"
"$src/configure" \
    --host=x86_64-w64-mingw32 \
    CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
    --with-cross-build="$host_tools" \
    --prefix="$windows_icu" \
    --enable-shared --disable-static \
    --disable-tools --disable-tests --disable-samples --disable-extras --disable-layoutex \
    --disable-icuio
make -j"$(nproc)"
make install
touch "$windows_icu/.complete"
echo "ICU for Windows installed in $windows_icu"
