#!/usr/bin/env bash
# The Windows part of the test run: cross-builds the editor, the benchmarks and every test
# program with mingw-w64 (warnings are errors), runs the tests under wine, makes the portable zip
# and runs the smoke test of the real editor. Qt and ICU for Windows come from the cache
# scripts/windows/build_cache.sh fills: built the first time (some 40 minutes), not again.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$repo_root"

./scripts/windows/build_cache.sh
# ccache, when there, serves every clone of the checkout: paths are taken relative to it.
if command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
    export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$repo_root}"
fi
make_wine_prefix
# One wine server for all the test programs, instead of one started for each.
wineserver --persistent=60 2>/dev/null || true  # when one runs already, that one serves
trap 'wineserver --kill 2>/dev/null || true' EXIT  # the smoke test may have ended it

cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross
ctest --preset windows-cross -j2
./scripts/windows/package.sh
./scripts/windows/smoke_test.sh
