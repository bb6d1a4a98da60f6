#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   SANITIZE=1  build with AddressSanitizer and UndefinedBehaviorSanitizer (CI does)
#   BUILD_DIR   the build folder (default: build, or build-san with SANITIZE=1)
#   FUZZ_SECONDS  when set, also builds the fuzz targets with clang and runs each that long
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=${JOBS:-$(nproc)}
if [ "${SANITIZE:-0}" = "1" ]; then
  dir=${BUILD_DIR:-build-san}
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRION_SANITIZE=ON -DTAVRION_BENCH=ON
else
  dir=${BUILD_DIR:-build}
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$dir" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$dir" --output-on-failure -j "$jobs"

if [ -n "${FUZZ_SECONDS:-}" ]; then
  bash scripts/fuzz.sh "$FUZZ_SECONDS"
fi
