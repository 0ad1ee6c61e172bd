#!/usr/bin/env bash
# Checks that C++ files are laid out as .clang-format says; changes nothing. With no arguments it
# checks every C++ file git tracks; otherwise the files named. Lists each file that differs and
# fails when any does. `clang-format -i FILE` lays a file out.
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# > 0)); then
    files=("$@")
else
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi

unformatted=()
for file in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
        unformatted+=("$file")
    fi
done

if ((${#unformatted[@]} > 0)); then
    echo "Not laid out as .clang-format says (fix with clang-format -i):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "Format: ${#files[@]} files checked"
