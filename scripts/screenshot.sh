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
LC_ALL=C.UTF-8 ruby -r ./tests/fixtures/save_builder.rb -e '
  actors = [Game_Actor.new("太守", [1, 2, 3, 4, 5, 6, 7, 8]),
            Game_Actor.new("刘备", [1, 2, 72, 65, 80, 70, 68, 75], level: 18),
            Game_Actor.new("关羽", [1, 2, 97, 70, 75, 90, 80, 96], level: 20),
            Game_Actor.new("张飞", [1, 2, 98, 55, 30, 85, 78, 99], level: 19),
            Game_Actor.new("赵云", [1, 2, 96, 88, 70, 86, 95, 92], level: 21)]
  SaveBuilder.write(ARGV[0], [Game_System.new,
    Game_Party.new(actors: [1, 2, 3, 4], actors2: [1, 2, 3, 4, 5, 6, 209], gold: 52000,
                   weapons: {14 => 1, 161 => 3, 261 => 99}),
    Game_Actors.new(actors)])' "$work/Save01.sav"
xvfb-run -a -s "-screen 0 800x600x24" ./build/default/tools/window_screenshot "$work/Save01.sav" 2 docs/screenshot.png
echo "wrote docs/screenshot.png"
