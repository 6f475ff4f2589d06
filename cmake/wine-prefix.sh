#!/bin/sh
# wine-prefix.sh PREFIX DRIVER: makes a private wine prefix for the Windows tests, once, under
# a lock, so that tests starting in parallel do not race to create it. DRIVER is "null" (no
# display at all: Qt's offscreen platform still needs window-system calls that must not fail)
# or "x11" (the windows platform plugin on an X display such as Xvfb). A fresh prefix has no
# fonts: the Liberation fonts go into its Fonts folder and stand in for Courier New, Arial,
# Times New Roman and the dialog faces, as metric-compatible faces do on Linux. They stand in
# as wine's font replacements, which the font list names as families of their own: Qt's
# windows platform matches only listed families (a mere substitute is not listed), and for a
# face it cannot find it takes the first listed one, a TeX symbol font on many machines.
set -eu
prefix=$1
driver=$2
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=;winedbg.exe=d'
export LC_ALL=C.UTF-8
# The ready mark holds this script's digest: a prefix that an older form of it made (a build
# folder kept from before) is made anew.
made_by=$(sha256sum "$0" | cut -c1-16)
[ "$(cat "$prefix.ready" 2>/dev/null)" = "$made_by" ] && exit 0
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ "$(cat "$prefix.ready" 2>/dev/null)" = "$made_by" ] && exit 0
if [ -e "$prefix" ]; then
  wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
fi
wineboot --init >/dev/null 2>&1
wineserver --wait
mkdir -p "$prefix/drive_c/windows/Fonts"
cp /usr/share/fonts/truetype/liberation/Liberation*.ttf "$prefix/drive_c/windows/Fonts/"
{
  echo 'REGEDIT4'
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\Drivers]'
  echo "\"Graphics\"=\"$driver\""
  echo
  echo '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]'
  for face in 'Courier New:Liberation Mono' 'Courier:Liberation Mono' 'Arial:Liberation Sans' \
              'Segoe UI:Liberation Sans' 'Tahoma:Liberation Sans' 'MS Shell Dlg:Liberation Sans' \
              'MS Shell Dlg 2:Liberation Sans' 'Microsoft Sans Serif:Liberation Sans' \
              'Times New Roman:Liberation Serif'; do
    echo "\"${face%%:*}\"=\"${face#*:}\""
  done
} >"$prefix.reg"
wine regedit "$prefix.reg" >/dev/null 2>&1
wineserver --wait
echo "$made_by" >"$prefix.ready"
