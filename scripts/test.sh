#!/usr/bin/env bash
# Installs what is missing, checks the format, builds under both presets (warnings are errors)
# and runs every test through CTest, runs the lint, runs each fuzz target for a minute, then
# cross-builds for Windows and runs every test under wine, once Qt and ICU for Windows are built
# (scripts/windows/build_cache.sh, some 40 minutes the first time).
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
source scripts/windows/common.sh
if [[ -f $windows_qt/.complete && -f $windows_icu/.complete ]]; then
    ./scripts/windows/test.sh
else
    echo "The Windows build is skipped: Qt and ICU for Windows are not built yet;" \
        "./scripts/windows/build_cache.sh builds them once (some 40 minutes)."
fi
