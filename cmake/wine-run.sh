#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARGS...]: the emulator through which ctest runs the Windows test
# programs, in a private wine prefix without a display (wine-prefix.sh); wine's own chatter
# stays off.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe=d'
# wine maps Windows file names to Unix ones through the locale's character set: without a
# UTF-8 locale (a bare CI shell) names such as "Prüfstand" cannot be created at all.
export LC_ALL=C.UTF-8
# wine starts every Windows process as a Unix process of its own; with the address space laid
# out at random, about one start in 5000 dies before the program runs, and CreateProcess fails
# with ERROR_INTERNAL_ERROR (8 of 44000). Without the randomisation none did in 108000.
unrandomised="setarch $(uname -m) -R"
$unrandomised "$(dirname "$0")/wine-prefix.sh" "$prefix" null
# A server that outlives each test by half a minute: tests starting while it shuts down could
# fail to connect. Starting it when one runs already does nothing.
$unrandomised wineserver -p30 >/dev/null 2>&1 || true
exec $unrandomised wine "$@"
