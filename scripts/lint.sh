#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the project's own C++ sources (core,
# window, app), using the compile commands of the default build. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
mapfile -t sources < <(git ls-files 'core/*.cpp' 'window/*.cpp' 'app/*.cpp')
run-clang-tidy -quiet -p build/default -j "$(nproc)" "${sources[@]}"
