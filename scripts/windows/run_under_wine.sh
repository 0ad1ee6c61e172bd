#!/usr/bin/env bash
# Runs a Windows program under wine: CTest's cross-compiling emulator for every test program of
# the windows-cross build. The program finds the DLLs of Qt, ICU and the compiler's runtime, and
# the tests reach the host's Ruby through tests/support/ruby_bridge.rb.
set -euo pipefail
source "$(dirname "$0")/common.sh"

make_wine_prefix
path=""
for folder in "${windows_dll_folders[@]}"; do
    path+="Z:${folder//\//\\};"
done
export WINEPATH="$path${WINEPATH:-}"

port_file="$(mktemp)"
ruby "$repo_root/tests/support/ruby_bridge.rb" >"$port_file" &
bridge=$!
trap 'kill "$bridge" 2>/dev/null; rm -f "$port_file"' EXIT
until [[ -s $port_file ]]; do
    kill -0 "$bridge" 2>/dev/null || { echo "the Ruby bridge did not start" >&2; exit 1; }
    sleep 0.05
done
TESSARIC_RUBY_BRIDGE="$(head -n 1 "$port_file")"
export TESSARIC_RUBY_BRIDGE

# Whatever a wine program starts (wine's services live as long as the wine server) inherits its
# output; CTest, waiting for the end of that output, would wait for them too. So the program
# writes into files, and only this script writes to CTest.
out="$(mktemp)"
err="$(mktemp)"
trap 'kill "$bridge" 2>/dev/null; rm -f "$port_file" "$out" "$err"' EXIT

# A program that has not ended long after any test would (wine has kept one waiting for minutes
# after its last line) is stopped and run once more; so is one that failed without writing a
# line, which wine, busy with other programs, has once failed to start. A test program writes
# its first line before any test, so a failing test is never run again.
limit="${TESSARIC_WINE_RUN_LIMIT:-240}"
for attempt in 1 2; do
    status=0
    timeout --kill-after=10 "$limit" wine "$@" >"$out" 2>"$err" || status=$?
    if ((status == 124 || status == 137)); then
        echo "run_under_wine: $1 did not end within $limit s (attempt $attempt)" >&2
    elif ((status != 0)) && [[ ! -s $out && ! -s $err ]]; then
        echo "run_under_wine: $1 ended with $status before writing anything (attempt $attempt)" >&2
    else
        break
    fi
done
cat "$out"
cat "$err" >&2
exit "$status"
