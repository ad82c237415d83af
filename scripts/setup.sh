#!/usr/bin/env bash
# Installs every Debian package the project needs. Quiet and quick when all is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang pkg-config clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libpng-dev libjpeg62-turbo-dev
  libogg-dev libvorbis-dev libtheora-dev libtinyxml-dev
  libsdl2-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libopenjp2-7-dev libmpg123-dev libopenmpt-dev libpixman-1-dev libx11-dev libxtst-dev
  xvfb xauth openbox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
