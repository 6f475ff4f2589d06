#!/usr/bin/env bash
# Installs what the Windows cross build needs (mingw-w64 with the POSIX thread model, wine,
# GoogleTest's sources) and builds a static Qt for Windows from the distribution's own Qt
# sources, the version of the host's Qt tools. Qt lands in a cache outside the checkout,
# keyed by its version and build options, and is built again only when that key changes.
#   KURVILO_QT_CACHE   the cache folder (default ~/.cache/kurvilo-qt)
#   KURVILO_QT_JOBS    parallel compile jobs for Qt (default: all cores)
# The Qt in use is always "$KURVILO_QT_CACHE/current", which cmake/mingw-w64.cmake finds.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  wine wine64
  googletest
  cmake ninja-build dpkg-dev xz-utils
  qt6-base-dev qt6-base-dev-tools
  qt6-translations-l10n fonts-liberation xvfb xauth zip unzip imagemagick xdotool
)

source "$here/install-packages.sh"
install_missing setup-windows "${packages[@]}"

cache=${KURVILO_QT_CACHE:-$HOME/.cache/kurvilo-qt}
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)

# Only what the viewer and its tests use: Core, Gui, Widgets, PrintSupport, Test and the
# windows and offscreen platform plugins (direct2d stays on: Gui builds the DirectWrite font
# engine, which the windows plugin uses, only with it). The distribution's tarball lacks the
# wintab sources, so tablet events are off. Bundled third-party libraries keep the exe whole.
qt_options=(
  -release -static -opensource -confirm-license -qt-host-path /usr
  -nomake examples -nomake tests
  -no-opengl -no-dbus -no-icu -no-feature-tabletevent
  -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent
  -no-feature-vulkan
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
)
key=$(printf '%s\n' "$qt_version" "${qt_options[@]}" | cat - "$here/../cmake/mingw-w64.cmake" |
  sha256sum | cut -c1-12)
prefix="$cache/qt-${qt_version%%+*}-$key"

if [ -f "$prefix/.complete" ]; then
  ln -sfn "$(basename "$prefix")" "$cache/current"
  exit 0
fi

# The source package comes through a deb-src entry beside each binary one.
source_list=/etc/apt/sources.list.d/kurvilo-deb-src.sources
if ! apt-get source --print-uris -qq qt6-base="$qt_version" >/dev/null 2>&1; then
  echo "setup-windows: adding deb-src entries beside the binary ones"
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ "$f" = "$source_list" ] || sed -n '/^Types:/s/^Types:.*/Types: deb-src/p;/^Types:/!p' "$f"
      echo
    done
    if [ -f /etc/apt/sources.list ]; then
      # One-line entries, turned into the same form.
      awk '$1 == "deb" { s = ""; for (i = 4; i <= NF; i++) s = s " " $i;
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n\n", $2, $3, s }' \
        /etc/apt/sources.list
    fi
  } | as_root tee "$source_list" >/dev/null
  as_root apt-get update -qq
fi

work="$cache/work-$key"
rm -rf "$work"
mkdir -p "$work" "$cache/src"
cd "$cache/src"
tarball=$(ls qt6-base_"${qt_version%-*}".orig.tar.xz 2>/dev/null || true)
if [ -z "$tarball" ]; then
  echo "setup-windows: fetching the sources of qt6-base $qt_version"
  apt-get source --download-only -qq qt6-base="$qt_version" >/dev/null
  tarball=$(ls qt6-base_"${qt_version%-*}".orig.tar.xz)
fi
echo "setup-windows: building Qt $qt_version for Windows in $work (a fresh machine takes a while)"
tar -xf "$tarball" -C "$work"
source_dir=$(ls -d "$work"/qtbase-*)

mkdir -p "$work/build"
cd "$work/build"
export KURVILO_QT_PREFIX="$prefix"
"$source_dir/configure" -prefix "$prefix" "${qt_options[@]}" -- \
  -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-w64.cmake" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -G Ninja >configure.log 2>&1 ||
  { tail -40 configure.log; exit 1; }
cmake --build . --parallel "${KURVILO_QT_JOBS:-$(nproc)}" >build.log 2>&1 ||
  { grep -m5 -B2 -A10 'error' build.log || tail -40 build.log; exit 1; }
cmake --install . >/dev/null
touch "$prefix/.complete"
ln -sfn "$(basename "$prefix")" "$cache/current"
rm -rf "$work"
echo "setup-windows: Qt for Windows is in $prefix"
