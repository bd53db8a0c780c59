#!/usr/bin/env bash
# Installs the system packages the project needs. Idempotent: packages
# already present are skipped quickly. Runs as root or through sudo.
#
#   setup.sh          what building and running the application needs: the
#                     toolchain, the libraries the build links, the run-time
#                     helpers, and Xvfb when there is no display
#   setup.sh --tests  that, and the tools the tests drive: LibreOffice,
#                     Chromium with playwright-core (npm, package-lock.json),
#                     Xvfb and the X tools, ImageMagick, poppler, …
set -euo pipefail
cd "$(dirname "$0")/.."

tests=false
case "${1:-}" in
  --tests) tests=true ;;
  "") ;;
  *) echo "usage: setup.sh [--tests]" >&2; exit 2 ;;
esac

PACKAGES=(
  # toolchain (node makes the pane's name dictionaries when the build is configured)
  build-essential cmake ninja-build pkg-config git
  # libraries the build links or configures against
  libsqlite3-dev sqlite3
  zlib1g-dev libdeflate-dev libbz2-dev liblzma-dev libzstd-dev
  libre2-dev libicu-dev nlohmann-json3-dev libxml2-dev
  libssl-dev libcurl4-openssl-dev libcpp-httplib-dev
  libmagick++-dev libjpeg62-turbo-dev libpng-dev libtiff-dev libwebp-dev libboost-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libx11-dev
  libgtest-dev libgmock-dev
  # run time: xdg-open hands links, files and folders to the desktop's
  # default handler; certutil trusts the add-in's certificate
  xdg-utils libnss3-tools
)
# Node.js comes with this kind of machine; install Debian's only where it is missing.
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
if [ "$tests" = true ]; then
  PACKAGES+=(
    # the real window under a virtual display, driven and photographed
    xvfb xauth xdotool x11-utils imagemagick
    # generated documents opened and read back
    libreoffice-writer-nogui poppler-utils libxml2-utils unzip zip
    # page tests; a private network for the server tests
    chromium iproute2 util-linux
  )
  command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)
elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  PACKAGES+=(xvfb xauth)
fi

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

if [ "$tests" = true ] && [ -f package-lock.json ]; then
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules ]; then
    npm ci --no-audit --no-fund
  fi
fi
