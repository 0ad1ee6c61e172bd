#!/usr/bin/env bash
# Installs what is missing, checks the format, builds under both presets (warnings are errors)
# and runs every test through CTest, runs the lint, then runs each fuzz target for a minute.
# The Windows build and its tests under wine run apart (scripts/windows/test.sh): under CTest a
# test program under wine now and then does not end (see the README's Windows section).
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
