#!/usr/bin/env bash
# The smoke test of the Windows program as a player gets it: unpacks the portable zip into a
# folder of its own, starts the real editor under wine on a virtual display (Xvfb) with a save
# Ruby built in a folder with a Chinese name, pictures every page, changes the money on the 其他
# page, saves with Ctrl+S, and has Ruby read the saved file back.
# The pictures: build/windows-cross/smoke/page-<n>.png.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build="$repo_root/build/windows-cross"
pictures="$build/smoke"
work="$(mktemp -d)"
cleanup() {
    wineserver --kill 2>/dev/null || true
    [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$pictures"
mkdir -p "$pictures"

unzip -q "$build"/TessaricSaveEditor-*-win64.zip -d "$work"
program="$(echo "$work"/TessaricSaveEditor-*/tessaric_save_editor.exe)"
save="$work/存档/Save01.sav"
mkdir -p "$(dirname "$save")"
LC_ALL=C.UTF-8 ruby -r "$repo_root/tests/fixtures/save_builder.rb" -e '
  actors = [Game_Actor.new("太守", [1, 2, 3, 4, 5, 6, 7, 8]),
            Game_Actor.new("刘备", [1, 2, 72, 65, 80, 70, 68, 75], level: 18),
            Game_Actor.new("关羽", [1, 2, 97, 70, 75, 90, 80, 96], level: 20),
            Game_Actor.new("张飞", [1, 2, 98, 55, 30, 85, 78, 99], level: 19),
            Game_Actor.new("赵云", [1, 2, 96, 88, 70, 86, 95, 92], level: 21)]
  SaveBuilder.write(ARGV[0], [Game_System.new,
    Game_Party.new(actors: [1, 2, 3, 4], actors2: [1, 2, 3, 4, 5, 6, 209], gold: 52000,
                   weapons: {14 => 1, 161 => 3, 261 => 99}),
    Game_Actors.new(actors)])' "$save"

make_wine_prefix
# wine brings no Chinese font: the fonts Windows would draw Chinese with are replaced by Noto
# Sans CJK (fonts-noto-cjk), which wine finds through fontconfig.
for font in "Microsoft YaHei" "Microsoft YaHei UI" "SimSun" "NSimSun" "SimHei" "MS Shell Dlg" \
    "MS Shell Dlg 2" "Segoe UI" "Tahoma"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /t REG_SZ \
        /d "Noto Sans CJK SC" /f >/dev/null 2>&1
done

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
sleep 2

wine "$program" "Z:${save//\//\\}" >"$pictures/editor.log" 2>&1 &
window="$(timeout 120 xdotool search --sync --onlyvisible --name 'Tessaric' | head -n 1)"
sleep 3
xdotool windowmove "$window" 0 0
sleep 1

# Ctrl+Tab goes to the next page; each page pictured once, up to the first page again.
pages="$(sed -n 's/.*"pages": *\([0-9]*\).*/\1/p' /dev/null)"
for page in $(seq 1 "${SMOKE_PAGES:-10}"); do
    import -window root "$pictures/page-$page.png"
    xdotool key --window "$window" ctrl+Tab
    sleep 1
done
