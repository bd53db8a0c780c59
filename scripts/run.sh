#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it
# (under a virtual display when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
headless=false
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=true
  echo "run: no display found, so the window starts under Xvfb (a virtual display) and stays invisible"
fi
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target blanko
if [ "$headless" = true ]; then
  exec xvfb-run -a build/shell/blanko "$@"
fi
exec build/shell/blanko "$@"
