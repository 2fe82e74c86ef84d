#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a fixed time on its seeds.
#
#   fuzz/run.sh [seconds-per-target]     (default 20)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$src/build-fuzz
secs=${1:-20}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g -O1"
CXX=clang++ cmake -S "$src" -B "$out" -G Ninja -DXW_FUZZ=ON -DXW_BUILD_TESTS=OFF -DXW_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$out" --target fuzz_targets
for t in "$out"/fuzz/fuzz_*; do
  name=$(basename "$t")
  seeds="$src/fuzz/corpus/${name#fuzz_}"
  work=$(mktemp -d)
  echo "== $name for ${secs}s"
  if ! "$t" -max_total_time="$secs" -print_final_stats=1 -max_len=20000 -artifact_prefix="$work/" \
      "$work" "$seeds" >"$work/log" 2>&1; then
    tail -n 60 "$work/log"
    echo "FAILED: $name (inputs kept in $work)"
    exit 1
  fi
  grep -E 'stat::number_of_executed_units' "$work/log" || true
  rm -rf "$work"
done
