#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGS...]: the emulator through which ctest runs the Windows test
# programs, in a private wine prefix without a display (wine-prefix.sh); wine's own chatter
# stays off.
set -eu
prefix=$1
shift
"$(dirname "$0")/wine-prefix.sh" "$prefix" null
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe=d'
# wine maps Windows file names to Unix ones through the locale's character set: without a
# UTF-8 locale (a bare CI shell) names such as "Prüfstand" cannot be created at all.
export LC_ALL=C.UTF-8
# A server that outlives each test by half a minute: tests starting while it shuts down could
# fail to connect. Starting it when one runs already does nothing.
wineserver -p30 >/dev/null 2>&1 || true
exec wine "$@"
