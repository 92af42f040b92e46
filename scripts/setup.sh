#!/usr/bin/env bash
# Installs what Tavlin needs on Debian 12 and builds it into build/.
# Safe to run again: packages already there are not fetched twice.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libgl-dev libvulkan-dev
  libglib2.0-dev libgtest-dev libsdl2-dev libsndfile1-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libarchive-dev libarchive-tools xorriso
  dpkg-dev lintian desktop-file-utils
  shared-mime-info hicolor-icon-theme
  fonts-liberation xvfb xauth xdotool x11-utils openbox imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
