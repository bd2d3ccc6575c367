#!/usr/bin/env bash
# Sets up, builds and runs every test. Works on a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
export SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 600
