#!/usr/bin/env bash
# Installs the Debian 12 packages Vermilo needs to build, run and test. Quick when all are there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-svg-dev libqt6svg6 libqt6sql6-sqlite
  libqt6opengl6-dev qt6-qpa-plugins libgl1-mesa-dev qt6-translations-l10n
  zlib1g-dev libsqlite3-dev libxlsxwriter-dev libbenchmark-dev qt6-serialport-dev libhidapi-dev
  libreoffice-writer libreoffice-calc python3-uno poppler-utils
  xdg-utils desktop-file-utils xvfb xauth x11-utils x11vnc iproute2 procps python3 imagemagick
  fonts-dejavu-core fonts-liberation2 locales tzdata
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Vermilo's users run Polish regional settings; the tests that write files run under them too.
if ! locale -a 2>/dev/null | grep -qix 'pl_PL\.utf-\?8'; then
  "${sudo[@]}" localedef -i pl_PL -f UTF-8 pl_PL.UTF-8
fi
