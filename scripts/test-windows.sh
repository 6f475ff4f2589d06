#!/usr/bin/env bash
# Cross-builds rohwand and kurvilo_core with its tests for Windows (mingw-w64) and runs the
# tests under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/setup-windows.sh
cmake --preset windows >/dev/null
cmake --build --preset windows
ctest --preset windows
