#!/usr/bin/env bash
# The Windows part of the test run: cross-builds the editor, the benchmarks and every test
# program with mingw-w64 (warnings are errors), runs the tests under wine, makes the portable zip
# and runs the smoke test of the real editor. Needs the cache scripts/windows/build_cache.sh
# fills; without it, says so on one line and does nothing.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$repo_root"

if [[ ! -f $windows_qt/.complete || ! -f $windows_icu/.complete ]]; then
    echo "Windows build skipped: no Qt and ICU for Windows in $windows_cache (scripts/windows/build_cache.sh makes them)"
    exit 0
fi
./scripts/windows/bootstrap.sh
make_wine_prefix
# One wine server for all the test programs, instead of one started for each.
wineserver --persistent=60 2>/dev/null || true  # when one runs already, that one serves
trap 'wineserver --kill' EXIT

cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross
ctest --preset windows-cross -j2
./scripts/windows/package.sh
./scripts/windows/smoke_test.sh
