#!/usr/bin/env bash
# Installs every Debian package Lumivex needs to build, run and test.
# Skips apt entirely when everything is already present, so warm runs stay quick.
# Packages named as arguments are installed in place of the list below.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ccache
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  libqt5charts5-dev libqt5svg5-dev libqt5sql5-sqlite libqt5opengl5-dev
  qttranslations5-l10n
  libopencv-dev libjpeg-dev libtiff-dev
  libxlsxwriter-dev
  fonts-wqy-microhei
  xvfb xauth
  poppler-utils python3 python3-openpyxl
)
if [ $# -gt 0 ]; then
  PACKAGES=("$@")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
