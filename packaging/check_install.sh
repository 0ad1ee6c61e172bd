#!/usr/bin/env bash
# Installs a build into a scratch folder as a package does (prefix /usr) and checks what a
# desktop reads from it: the desktop entry, the metainfo, the MIME type and the icons; and that
# the installed program starts.
# Usage: check_install.sh BUILD_FOLDER APP_ID VERSION
set -euo pipefail
build=$1
app_id=$2
expected_version="tessaric_save_editor $3"

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli xmllint update-mime-database gio; do
    command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/bootstrap.sh"
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
share=$stage/usr/share

program=$stage/usr/bin/tessaric_save_editor
[[ -x $program ]] || fail "no program at $program"
version=$(QT_QPA_PLATFORM=offscreen "$program" --version) || fail "$program --version failed"
[[ $version == "$expected_version" ]] || fail "version: $version, expected $expected_version"

desktop=$share/applications/$app_id.desktop
desktop-file-validate "$desktop"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
grep -qx "MimeType=application/x-tessaric-save;" "$desktop" || fail "the desktop entry names another MIME type"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml"

icons=$share/icons/hicolor
xmllint --noout "$icons/scalable/apps/$app_id.svg"
for size in 16 22 24 32 48 64 128 256; do
    [[ -s $icons/${size}x${size}/apps/$app_id.png ]] || fail "no ${size}x${size} icon"
done

cmp -s "$share/doc/tessaric-save-editor/copyright" "$(dirname "$0")/../LICENSE" ||
    fail "the licence is not installed as the package's copyright"

# The MIME database takes the type, and a save (Ruby Marshal 4.8 begins with 04 08) named
# *.sav is recognised as one, not as the SPSS data file that also ends in .sav.
mime=$share/mime
xmllint --noout "$mime/packages/$app_id.xml"
update-mime-database "$mime"
printf '\x04\x08[\x00' >"$stage/Save01.sav"
type=$(XDG_DATA_HOME="$stage/home" XDG_DATA_DIRS="$share:/usr/share" \
    gio info --attributes=standard::content-type "$stage/Save01.sav")
[[ $type == *"standard::content-type: application/x-tessaric-save"* ]] ||
    fail "a save is not recognised: $type"
echo "installed and checked: $(cd "$stage" && find . -type f | wc -l) files"
