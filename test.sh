#!/usr/bin/env bash
# Sets up, builds and runs every test. Works on a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
JOBS=${JOBS:-$(nproc)}  # parallel build and test jobs
# Every option this script relies on is set here: a cache left by run.sh (tests and benchmarks
# off) or by an earlier configuration must not decide what is built and run.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASH_BUILD_TESTS=ON -DASH_BUILD_BENCH=ON \
  -DASH_FUZZ=OFF -DASH_SANITIZE= >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"
export SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 600
# libFuzzer targets for a short smoke each (skipped, with a line, when clang is not installed).
./scripts/fuzz-smoke.sh
