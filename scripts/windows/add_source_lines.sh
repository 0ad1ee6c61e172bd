#!/usr/bin/env bash
# Adds the source lines of Debian's archive when none are configured, so that
# `apt-get source` can fetch the source packages Qt and ICU for Windows are built from.
set -euo pipefail

if grep -rqs -e '^Types:.*deb-src' -e '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    exit 0
fi
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
$sudo tee /etc/apt/sources.list.d/tessaric-deb-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
$sudo apt-get update -q
