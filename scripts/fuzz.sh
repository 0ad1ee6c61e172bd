#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, ASan and UBSan) and runs each for the
# given number of seconds (60 when not given) on a scratch copy of its corpus, so the checked-in
# corpus stays as it is. Fails on the first target that finds a crash; its input is kept in
# build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

# one target per corpus folder, named after it
targets=()
for corpus in fuzz/corpus/*/; do targets+=("$(basename "$corpus")_fuzzer"); done
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"

findings=build/fuzz/findings
mkdir -p "$findings"
for corpus in fuzz/corpus/*/; do
    target=$(basename "$corpus")
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    echo "Fuzzing $target for ${seconds}s"
    "build/fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" "$scratch" "$corpus" 2>&1 | tail -n 12
    rm -rf "$scratch"
    trap - EXIT
done
