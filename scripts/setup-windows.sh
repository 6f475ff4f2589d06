#!/usr/bin/env bash
# Installs the Debian packages of the Windows cross build: the 64-bit mingw-w64 C++ compiler
# (POSIX thread model, for std::thread) and wine to run its tests. GoogleTest's sources come
# with the googletest package that setup.sh installs.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  wine wine64
  googletest
)

source "$(dirname "${BASH_SOURCE[0]}")/install-packages.sh"
install_missing setup-windows "${packages[@]}"
