#!/usr/bin/env bash
# Installs what is missing, checks the format, builds under both presets (warnings are errors)
# and runs every test through CTest, runs the lint, runs each fuzz target for a minute, then
# cross-builds for Windows and runs every test under wine, where Qt for Windows is in the cache.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh
./scripts/check_format.sh
for preset in default asan; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset"
    ctest --preset "$preset" -j2
done
./scripts/lint.sh
./scripts/fuzz.sh 60
# Qt and ICU for Windows take some 40 minutes to build once (scripts/windows/build_cache.sh);
# a run without them says so and leaves the Windows part out.
source scripts/windows/common.sh
if windows_cache_ready; then
    ./scripts/windows/test.sh
else
    echo "Windows build left out: no Qt for Windows in $windows_cache (scripts/windows/build_cache.sh makes it)"
fi
