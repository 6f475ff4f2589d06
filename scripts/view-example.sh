#!/usr/bin/env bash
# Sets everything up, builds, and opens the viewer on the bundled example log.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
exec build/bin/kurvilo examples/heizung.csv
