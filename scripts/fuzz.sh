#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds
# (default 20) over its seed corpus in fuzz/corpus/<target>, when one exists.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRION_FUZZ=ON
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target fuzz_all
shopt -s nullglob
for exe in "$dir"/bin/fuzz_*; do
  name=$(basename "$exe")
  corpus=fuzz/corpus/${name#fuzz_}
  work=$(mktemp -d)
  args=("$work")
  [ -d "$corpus" ] && args+=("$corpus")
  echo "fuzz: $name for ${seconds}s"
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "${args[@]}" 2>"$work.log" || {
    tail -50 "$work.log"; echo "fuzz: $name failed"; exit 1; }
  rm -rf "$work" "$work.log"
done
echo "fuzz: all targets ran clean"
