#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
# scripts/setup.sh [--tests | --fuzz]
set -euo pipefail
PACKAGES=(cmake ninja-build g++ ccache pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev
          fonts-dejavu-core fonts-liberation2 libpng-dev libjpeg62-turbo-dev libosmesa6-dev libgtest-dev libgmock-dev
          xdg-utils)
if [ "${1:-}" = "--tests" ]; then
  PACKAGES+=(imagemagick ffmpeg assimp-utils python3-ezdxf)  # independent readers and writers of the files
elif [ "${1:-}" = "--fuzz" ]; then  # clang with libFuzzer, for ./test --fuzz only
  PACKAGES+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
