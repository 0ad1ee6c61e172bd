#!/usr/bin/env bash
# Fills the cache the Windows build needs, once: Qt and ICU for Windows built from Debian's
# sources, and the source of Google Benchmark (GoogleTest's is in /usr/src/googletest), built
# with the project. Some 40 minutes of two cores the first time; nothing afterwards.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$repo_root/scripts/windows/bootstrap.sh"
fetch_source benchmark "$(dpkg-query -W -f='${Version}' libbenchmark-dev)"
"$repo_root/scripts/windows/build_icu.sh"
"$repo_root/scripts/windows/build_qt.sh"
