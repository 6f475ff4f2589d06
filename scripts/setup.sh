#!/usr/bin/env bash
# Installs every Debian/Ubuntu package that building, testing and running Kurvilo needs.
# Idempotent and quiet: packages already present are not touched.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation tzdata locales
  xvfb xauth imagemagick poppler-utils xdotool
  dpkg-dev file lintian qpdf xdg-utils desktop-file-utils
  gawk
)

source "$(dirname "${BASH_SOURCE[0]}")/install-packages.sh"
install_missing setup "${packages[@]}"

# The settings tests write files under a German locale to prove they keep decimal points.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  as_root sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi
