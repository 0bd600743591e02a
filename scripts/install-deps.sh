#!/usr/bin/env bash
# Installs the Debian 12 packages Tunebench builds and runs with.
set -euo pipefail

packages=(
  cmake g++ make pkg-config ninja-build
  qtbase5-dev libqt5serialport5-dev
  libqwt-qt5-dev libqt5svg5-dev libqt5opengl5-dev libopencv-dev libjpeg-dev zlib1g-dev libeigen3-dev libtinyxml2-dev libsuitesparse-dev
  python3-dev python3-numpy python3-scipy python3-csaps cython3 python3-pytest
  libgtest-dev googletest
  libbenchmark-dev
  xvfb xauth
  fonts-dejavu-core fonts-liberation2 fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q || echo "apt-get update failed; trying the package lists that are there" >&2
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
