#!/usr/bin/env bash
# Sets everything up, builds only the viewer and the files its window uses (manual, gpl.txt),
# and opens it on the bundled example log; tests and benchmarks are left to scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kurvilo manual
exec build/bin/kurvilo examples/heizung.csv
