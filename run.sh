#!/usr/bin/env bash
# Sets up, builds and plays: a window when a display exists, else the headless autoplay demo.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASH_BUILD_TESTS=OFF -DASH_BUILD_BENCH=OFF \
  -DASH_FUZZ=OFF -DASH_SANITIZE= >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target ashgrave
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$BUILD_DIR/apps/ashgrave/ashgrave" "$@"
else
  echo "run.sh: no display found; playing the headless autoplay demo"
  export SDL_AUDIODRIVER=dummy
  exec "$BUILD_DIR/apps/ashgrave/ashgrave" --headless --autoplay "$@"
fi
