#!/usr/bin/env bash
# Cross-builds the viewer, rohwand and the tests for Windows (mingw-w64 against the static Qt
# that scripts/setup-windows.sh builds or finds in its cache), packs the portable zip and runs
# the tests under wine, the zip's own end-to-end test included. The build-time tools come
# from the host build (the default preset), which is made first when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/setup-windows.sh
if [ ! -x build/bin/manual_pdf ] || [ ! -x build/bin/svg_png ] || [ ! -x build/bin/ico_pack ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target manual_pdf svg_png ico_pack kurvilo
fi
cmake --preset windows >/dev/null
cmake --build --preset windows --target all windows_zip
ctest --preset windows
