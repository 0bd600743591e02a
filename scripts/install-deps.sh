#!/usr/bin/env bash
# Installs the Debian 12 packages Tunebench builds and runs with, and generates the
# comma-decimal locale (de_DE.UTF-8) the tests run under a second time.
set -euo pipefail

packages=(
  cmake g++ make pkg-config ninja-build
  qtbase5-dev libqt5serialport5-dev
  libqwt-qt5-dev libqt5svg5-dev libqt5opengl5-dev libopencv-dev libjpeg-dev zlib1g-dev libeigen3-dev libtinyxml2-dev libsuitesparse-dev
  python3-dev python3-numpy python3-scipy python3-csaps cython3 python3-pytest python3-clang-14 libclang-common-14-dev
  libgtest-dev googletest
  libbenchmark-dev
  xvfb xauth
  fonts-dejavu-core fonts-liberation2 fonts-wqy-microhei
  locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -ne 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q || echo "apt-get update failed; trying the package lists that are there" >&2
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# locale -a names it "de_DE.utf8"; grep reads the whole list (no -q), so that pipefail sees no
# broken pipe.
if ! locale -a 2>/dev/null | grep -ix 'de_DE\.utf-\?8' >/dev/null; then
  if grep -q '^# *de_DE\.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen
fi
