#!/usr/bin/env bash
# Installs the Debian packages Kalvora needs, only those that are missing. Safe to run again.
# Extra package names given as arguments are installed too (scripts that need more tools).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config g++ clang lld
  libpango1.0-dev libcairo2-dev libpixman-1-dev libpng-dev zlib1g-dev libfontconfig-dev
  libsdl2-dev libx11-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra xvfb xauth doxygen
  shared-mime-info adwaita-icon-theme hicolor-icon-theme libglib2.0-dev
  libatk1.0-dev libatk-bridge2.0-dev libdbus-1-dev at-spi2-core python3-pyatspi dbus dbus-x11
)
# ATK and its bridge publish the controls on the accessibility bus; at-spi2-core (the bus
# launcher and registry), pyatspi and the D-Bus tools run the end-to-end accessibility test.
# fonts-dejavu-extra carries DejaVu Sans Condensed, the substitute the framework gives Tahoma
# (the default face of every form description) and the face the tests pin for it.
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
