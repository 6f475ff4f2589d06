#!/usr/bin/env bash
# Builds the portable Windows zip, build-windows/kurvilo-VERSION-windows-x64.zip, on a Debian
# machine: sets up the packages and the static Qt for Windows (cached, see setup-windows.sh),
# builds the host's build-time tools and then the Windows programs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/setup-windows.sh
cmake --preset default >/dev/null
cmake --build --preset default --target manual_pdf svg_png ico_pack
cmake --preset windows >/dev/null
cmake --build --preset windows --target windows_zip
ls build-windows/kurvilo-*-windows-x64.zip
