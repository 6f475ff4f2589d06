#!/usr/bin/env bash
# Sets everything up, builds, and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
# Without a display (CI, a console session) the Qt tests draw offscreen.
if [ -n "${CI:-}" ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
fi
ctest --preset default
