#!/usr/bin/env bash
# Installs the Debian packages zelvo needs to build, run and test; quick when all are there.
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config lua5.1 liblua5.1-0-dev libsdl2-dev libgl-dev
  libglu1-mesa-dev libgl1-mesa-dri xvfb xauth libjpeg62-turbo-dev libpng-dev libtiff-dev
  zlib1g-dev libgtest-dev xdotool fonts-dejavu-core libfreetype-dev libx11-dev
  clang libclang-rt-14-dev libjpeg-turbo-progs libtiff-tools libstb-dev libtinyobjloader-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
