#!/usr/bin/env bash
# Renders the README's screenshot: the window under a virtual display, with a small save built
# by Ruby opened on the 六围 page.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/bootstrap.sh
cmake --preset default >/dev/null
cmake --build --preset default --target window_screenshot
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
LC_ALL=C.UTF-8 ruby tests/fixtures/sample_save.rb "$work/Save01.sav"
xvfb-run -a -s "-screen 0 800x600x24" ./build/default/tools/window_screenshot "$work/Save01.sav" 2 docs/screenshot.png
echo "wrote docs/screenshot.png"
