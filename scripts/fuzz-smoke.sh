#!/usr/bin/env bash
# Builds every libFuzzer target with clang in build-fuzz/ and runs each for a short smoke
# (FUZZ_SECONDS, default 10). Skips with a message when clang is not installed.
# A long run of one target: build-fuzz/fuzz/bin/fuzz_<name> -max_total_time=3600 CORPUS_DIR [SEED_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "fuzz-smoke: clang is not installed; fuzz smoke skipped"
  exit 0
fi
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-10}
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DASH_FUZZ=ON \
  -DASH_BUILD_TESTS=OFF -DASH_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" --target ash_fuzz_all
status=0
while read -r name dir; do
  [ -n "$name" ] || continue
  work=$(mktemp -d)
  seeds=()
  [ -d "$dir/corpus/$name" ] && seeds=("$dir/corpus/$name")
  dict=()
  if [ -f "$dir/$name.dict" ]; then dict=("-dict=$dir/$name.dict")
  elif [ -f "$dir/fuzz.dict" ]; then dict=("-dict=$dir/fuzz.dict"); fi
  echo "fuzz-smoke: $name for ${SECONDS_EACH}s"
  if ! (cd "$work" && "$OLDPWD/$BUILD/fuzz/bin/$name" -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 \
        "${dict[@]}" "$work" "${seeds[@]}" >"$work/log" 2>&1); then
    echo "fuzz-smoke: $name FAILED"; tail -40 "$work/log"; status=1
  else
    tail -1 "$work/log"
  fi
  rm -rf "$work"
done < "$BUILD/fuzz/targets.txt"
exit $status
