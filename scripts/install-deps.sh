#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail
packages=(cmake ninja-build g++ clang pkg-config libicu-dev libsodium-dev nlohmann-json3-dev
          libgtest-dev libgmock-dev libbenchmark-dev valgrind
          libx11-dev libxfixes-dev libxres-dev libxtst-dev libxi-dev libxkbcommon-dev openbox x11-utils xterm
          libclang-rt-14-dev
          libatspi2.0-dev at-spi2-core dbus-x11 xvfb mousepad zenity chromium sakura
          featherpad libreoffice-writer libreoffice-gtk3 firefox-esr
          libwayland-dev libwayland-bin sway xwayland wl-clipboard wtype foot qtwayland5)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
