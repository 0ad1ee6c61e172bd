#!/usr/bin/env bash
# Makes the portable zip of the Windows build, build/windows-cross/TessaricSaveEditor-<version>-
# win64.zip: the program (its icon inside), the DLLs of Qt, ICU and the compiler's runtime it
# loads, Qt's platform and style plugins, Qt's Chinese translations, 说明.txt and the licences of
# all it bundles; stripped. Runs from any folder without an installer.
set -euo pipefail
source "$(dirname "$0")/common.sh"

build="$repo_root/build/windows-cross"
version="$(sed -n 's/^project(tessaric_save_editor VERSION \([0-9.]*\).*/\1/p' "$repo_root/CMakeLists.txt")"
name="TessaricSaveEditor-$version-win64"
stage="$build/package/$name"
icu_version="$(dpkg-query -W -f='${Version}' libicu-dev)"
icu_major="${icu_version%%.*}"

rm -rf "$build/package" "$build/$name.zip"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations" "$stage/licenses/Qt"

cp "$build/app/tessaric_save_editor.exe" "$stage/"
cp "$windows_qt"/bin/Qt6{Core,Gui,Widgets}.dll "$stage/"
cp "$windows_qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$windows_qt"/plugins/styles/*.dll "$stage/styles/"
# ICU's install puts its DLLs under lib/ or bin/, by version
for library in icuuc icuin icudt; do
    find "$windows_icu" -name "$library$icu_major.dll" -exec cp {} "$stage/" \; -quit
done
cp /usr/lib/gcc/x86_64-w64-mingw32/12-posix/{libstdc++-6,libgcc_s_seh-1}.dll \
    /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
# Qt Base's catalog holds all Qt texts the editor shows (Debian's qt_zh_CN.qm would load only
# with the catalogs of every Qt module beside it).
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$stage/translations/"
# Qt looks for its translations where this says, relative to the program.
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$stage/qt.conf"
cp "$repo_root/packaging/windows/说明.txt" "$stage/"

qt_source="$(echo "$windows_cache"/src/qt6-base-*/)"
icu_source="$(echo "$windows_cache"/src/icu-*/)"
cp "$repo_root/LICENSE" "$stage/licenses/TessaricSaveEditor.txt"
cp "$qt_source"/LICENSES/*.txt "$stage/licenses/Qt/"
# The third-party code Qt builds into the DLLs above (-qt-zlib, -qt-pcre ... in build_qt.sh, and
# the parts Qt Core and Gui always hold): each part's attribution, which holds its copyright
# lines, and its licence files.
for part in 3rdparty/{zlib,double-conversion,pcre2,freetype,harfbuzz-ng,libpng,md4c,easing} \
    3rdparty/{sha1,sha3,md4,md5,blake2,rfc6234,tinycbor,pixman,icc} \
    corelib/{text,tools} gui/{painting,text,opengl}; do
    to="$stage/licenses/Qt/third-party/${part#3rdparty/}"
    mkdir -p "$to"
    cp "$qt_source/src/$part/qt_attribution.json" "$to/"
    find "$qt_source/src/$part" -maxdepth 1 -type f \( -iname 'LICEN[CS]E*' -o -iname 'COPYING*' \
        -o -iname '*_LICENSE*' -o -iname '*-LICENSE*' \) -exec cp {} "$to/" \;
done
cp "$icu_source/LICENSE" "$stage/licenses/ICU.txt"
# The compiler's runtime is GPL-3.0 with the GCC Runtime Library Exception: the exception is in
# Debian's copyright file, the licence it refers to beside it.
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/GCC-runtime.txt"
cp /usr/share/common-licenses/GPL-3 "$stage/licenses/GCC-runtime-GPL-3.0.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64-winpthreads.txt"

find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded
(cd "$build/package" && zip -q -r -9 "$build/$name.zip" "$name")
echo "$build/$name.zip: $(du -h "$build/$name.zip" | cut -f1)"
