#!/usr/bin/env bash
# Installs the Debian packages the engine, its tests and its tools need; does nothing when all
# are present. Runs as root or through sudo. With --peer, also what the benchmark's peer engine
# (../shared/peer) is built from.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libx11-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libpng-dev zlib1g-dev libopenal-dev libogg-dev libvorbis-dev
  libbullet-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libgtest-dev googletest
  xvfb xauth x11-utils clang-format clang-tidy-14 valgrind python3
  clang-14 libclang-rt-14-dev llvm-14 time
)
if [ "${1:-}" = "--peer" ]; then
  packages+=(libirrlicht-dev)
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
