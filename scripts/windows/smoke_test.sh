#!/usr/bin/env bash
# The smoke test of the Windows program as a player gets it: unpacks the portable zip into a
# folder of its own, starts the real editor under wine on a virtual display (Xvfb) with a save
# Ruby built in a folder with a Chinese name, pictures every page, changes the money on the 其他
# page, saves with Ctrl+S, has Ruby read the saved file back and checks the editor still runs.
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
LC_ALL=C.UTF-8 ruby "$repo_root/tests/fixtures/sample_save.rb" "$save"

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
disown  # the end of the wine server ends it; the shell need not say so
window="$(timeout 120 xdotool search --sync --onlyvisible --name 'Tessaric' | head -n 1)"
[[ -n $window ]] || { echo "smoke test: the editor's window did not show" >&2; exit 1; }
sleep 3
xdotool windowmove "$window" 0 0
sleep 1

# Ctrl+Tab goes to the next page: each of the nine pictured, the 其他 page (the fifth) edited.
money=12345
for page in 1 2 3 4 5 6 7 8 9; do
    import -window root "$pictures/page-$page.png"
    if ((page == 5)); then
        # a click into the money box: the window has no frame under Xvfb, its corner is at 0,0
        xdotool mousemove --window "$window" 77 100 click 1
        xdotool key --window "$window" ctrl+a
        xdotool type --window "$window" "$money"
        xdotool key --window "$window" Tab
        sleep 1
        import -window root "$pictures/page-5-edited.png"
    fi
    xdotool key --window "$window" ctrl+Tab
    sleep 1
done
# Nine pages, nine different pictures: a page Ctrl+Tab did not leave shows twice.
distinct="$(for page in 1 2 3 4 5 6 7 8 9; do md5sum <"$pictures/page-$page.png"; done | sort -u | wc -l)"
if ((distinct != 9)); then
    echo "smoke test: Ctrl+Tab did not reach every page (pictures in $pictures)" >&2
    exit 1
fi
xdotool key --window "$window" ctrl+s
sleep 3
import -window root "$pictures/saved.png"

# Ruby reads the saved file back: every dump loads, the money is the one typed.
gold="$(LC_ALL=C.UTF-8 ruby -r "$repo_root/tests/fixtures/save_builder.rb" -e '
  dumps = []
  File.open(ARGV[0], "rb") { |file| dumps << Marshal.load(file) until file.eof? }
  puts dumps[1].instance_variable_get(:@gold)' "$save")"
if [[ $gold != "$money" ]]; then
    echo "smoke test: the saved money is '$gold', not $money (pictures in $pictures)" >&2
    exit 1
fi
[[ -f $save.bak ]] || { echo "smoke test: no backup beside the save" >&2; exit 1; }
# The save ran on a worker thread: the editor must outlive that thread's end.
if grep -q "Unhandled" "$pictures/editor.log" || ! xdotool getwindowname "$window" >/dev/null 2>&1; then
    echo "smoke test: the editor ended after the save (log: $pictures/editor.log)" >&2
    exit 1
fi
echo "smoke test: saved and read back by Ruby; pictures in $pictures"
