#!/usr/bin/env bash
# Renders the icon's PNG sizes for the hicolor theme from icons/tessaric_save_editor.svg, and
# the Windows icon of the program from them. Run after changing the SVG; commit what it writes.
set -euo pipefail
cd "$(dirname "$0")/icons"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}"
    rsvg-convert --width "$size" --height "$size" tessaric_save_editor.svg \
        --output "hicolor/${size}x${size}/tessaric_save_editor.png"
done
convert hicolor/{16x16,24x24,32x32,48x48,64x64,256x256}/tessaric_save_editor.png \
    tessaric_save_editor.ico
