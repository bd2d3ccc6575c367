#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests with. Idempotent: when every package is
# already installed it does nothing; `apt-get update` runs only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git sqlite3
  libsdl2-dev libepoxy-dev libglm-dev libstb-dev fonts-dejavu-core
  libbullet-dev librecast-dev libenet-dev libsqlite3-dev nlohmann-json3-dev
  libcpp-httplib-dev libspdlog-dev libfmt-dev libcli11-dev libsodium-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libswresample-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  redis-server libhiredis-dev
  xvfb xauth libgl1-mesa-dri
  clang libclang-rt-14-dev
  valgrind
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
