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

# The first program a wine server runs starts wine's services, which inherit its output and live
# as long as the server: CTest, waiting for the end of that output, would wait for them. A program
# without output of ours starts them first.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

# A program that has not ended long after any test would (wine has kept one waiting for minutes
# after its last line) is stopped and run once more. This does not help where the program has
# ended and something else holds its output open; the services' start above is for that.
limit="${TESSARIC_WINE_RUN_LIMIT:-240}"
for attempt in 1 2; do
    status=0
    timeout --kill-after=10 "$limit" wine "$@" || status=$?
    ((status == 124 || status == 137)) || break
    echo "run_under_wine: $1 did not end within $limit s (attempt $attempt)" >&2
done
exit "$status"
