#!/usr/bin/env bash
# Builds and tests the two sanitizer presets: debug (address and undefined-behaviour
# sanitizers, assertions on) with all tests, and tsan (thread sanitizer) with the tests whose
# workers read the log. Run after scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
for preset in debug tsan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
