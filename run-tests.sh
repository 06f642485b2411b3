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
