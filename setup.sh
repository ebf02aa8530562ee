#!/usr/bin/env bash
# Installs what building, running and testing Rummix needs on Debian, when missing.
set -euo pipefail
packages=(cmake g++ ninja-build qt6-base-dev libgl-dev libgtest-dev xvfb xdotool x11-utils
          imagemagick fonts-liberation xauth poppler-utils xclip
          lintian appstream libfontconfig-dev dbus-daemon at-spi2-core python3-pyatspi
          desktop-file-utils groff-base dpkg-dev file xdg-utils ccache clang-format
          libisal-dev zlib1g-dev libbz2-dev liblzma-dev libzstd-dev gzip bzip2 xz-utils zstd)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Please install: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
