#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGS...]: the emulator through which ctest runs the Windows test
# programs. The wine prefix is private to the build folder and is made once, under a lock, so
# that tests starting in parallel do not race to create it; wine's own chatter stays off.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
if [ ! -f "$prefix.ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  flock "$prefix.lock" sh -c '
    [ -f "$WINEPREFIX.ready" ] && exit 0
    wineboot --init >/dev/null 2>&1 && wineserver --wait && touch "$WINEPREFIX.ready"'
fi
# A server that outlives each test by half a minute: tests starting while it shuts down could
# fail to connect. Starting it when one runs already does nothing.
wineserver -p30 >/dev/null 2>&1 || true
exec wine "$@"
