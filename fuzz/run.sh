#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a fixed time on its seeds.
# What a run adds to a corpus is kept in build-fuzz/corpus/<name> for the
# next run (cut down to the inputs that count once it grows past 1000); the
# committed seeds in fuzz/corpus/<name> are read as well. An input that
# fails is kept in build-fuzz/artifacts/<name>/.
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
  [ -x "$t" ] || continue
  name=$(basename "$t")
  short=${name#fuzz_}
  seeds="$src/fuzz/corpus/$short"
  corpus="$out/corpus/$short"
  artifacts="$out/artifacts/$short"
  mkdir -p "$corpus" "$artifacts"
  log="$artifacts/log"
  echo "== $name for ${secs}s"
  if ! "$t" -max_total_time="$secs" -timeout=10 -print_final_stats=1 -max_len=20000 \
      -artifact_prefix="$artifacts/" "$corpus" "$seeds" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "FAILED: $name (the input is kept in $artifacts)"
    exit 1
  fi
  grep -E 'stat::(number_of_executed_units|new_units_added)' "$log" || true
  # A corpus that has grown large takes a run's time just to be read again:
  # keep only the inputs that reach something no other one does.
  if [ "$(find "$corpus" -type f | wc -l)" -gt 1000 ]; then
    rm -rf "$corpus.min" && mkdir -p "$corpus.min"
    if "$t" -merge=1 -timeout=10 -max_len=20000 "$corpus.min" "$corpus" >"$artifacts/merge.log" 2>&1; then
      rm -rf "$corpus" && mv "$corpus.min" "$corpus"
    else
      rm -rf "$corpus.min"
    fi
  fi
  echo "corpus: $(find "$corpus" -type f | wc -l) inputs kept in $corpus"
done
