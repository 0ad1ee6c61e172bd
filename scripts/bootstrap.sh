#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run, test, benchmark and fuzz, or,
# given package names, those. Idempotent: when everything is present it changes nothing and
# touches no package list.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libgl-dev            # Qt 6 Widgets (and the GL headers its CMake config asks for)
    qt6-translations-l10n             # Qt's own dialogs and buttons in Chinese
    libicu-dev                        # GBK / Big5 converters and Hans-Hant transliterators
    libgtest-dev libbenchmark-dev     # tests and benchmarks
    ruby                              # tests build and check saves with Ruby's own Marshal
    clang libclang-rt-14-dev          # fuzz targets (libFuzzer)
    clang-format clang-tidy           # the format check and the lint
    fonts-noto-cjk                    # the window's Chinese texts
    xvfb x11-apps imagemagick         # README screenshot under a virtual display
    librsvg2-bin                      # the icon's PNG sizes (packaging/render_icons.sh)
    desktop-file-utils appstream      # the install test: validators of the desktop entry and metainfo,
    libxml2-utils shared-mime-info    # an XML check, the MIME database
    libglib2.0-bin                    # and gio, which reads the MIME type of a save
    dpkg-dev file                     # the Debian package (cpack -G DEB)
)

if (($# > 0)); then
    packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
