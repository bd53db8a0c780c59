#!/usr/bin/env bash
# Installs every system package and test tool the project needs. Idempotent:
# packages already present are skipped quickly. Runs as root or through sudo.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # libraries
  libsqlite3-dev sqlite3
  zlib1g-dev libdeflate-dev libbz2-dev liblzma-dev libzstd-dev
  libre2-dev libicu-dev nlohmann-json3-dev libxml2-dev
  libssl-dev libcurl4-openssl-dev libcpp-httplib-dev
  libmagick++-dev libjpeg62-turbo-dev libpng-dev libtiff-dev libwebp-dev libboost-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libx11-dev
  libgtest-dev libgmock-dev
  # runtime: xdg-open hands links, files and folders to the desktop's default handler
  xdg-utils
  # test tools
  xvfb xauth xdotool x11-utils imagemagick
  libreoffice-writer-nogui poppler-utils libxml2-utils unzip zip
  libnss3-tools chromium iproute2 util-linux
)
# Node.js comes with this kind of machine; install Debian's only where it is missing.
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs npm)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ -f package-lock.json ]; then
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
    npm ci --no-audit --no-fund
  fi
fi
