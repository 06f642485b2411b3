#!/usr/bin/env bash
# Builds Quorvane and runs every test: the unit and end-to-end suites through
# CTest, the end-to-end suite twice: natively and, as wine.*, against the
# Windows build under Wine. Prints one summary line per suite; exits non-zero
# when any fails.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# Reliability: the native suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan; no Wine or browser tests there), then
# the libFuzzer targets built with clang (build-fuzz): each replays its seed
# corpus and fuzzes for a few seconds. fuzz/README.md runs them longer.
cmake -S . -B build-asan -DQUORVANE_SANITIZE=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

if command -v clang++ >/dev/null; then
  cmake -S . -B build-fuzz -DQUORVANE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
  cmake --build build-fuzz -j"$jobs"
  ctest --test-dir build-fuzz --output-on-failure -j"$jobs"
  cat build-fuzz/fuzz/run-*/summary.txt 2>/dev/null || true
else
  echo "The fuzz targets were skipped: clang is missing. To run them:" \
    "apt-get install -y clang libclang-rt-14-dev"
fi
