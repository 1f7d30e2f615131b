#!/usr/bin/env bash
# Builds the sanitized (ASan + UBSan) tree and runs every test, both with VELMOR_JOBS parallel
# jobs (default: one per core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMOR_TEST_BUILD_DIR:-$root/build-asan}"
jobs="${VELMOR_JOBS:-$(nproc)}"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMOR_SANITIZE=ON -DVELMOR_BUILD_BENCH=ON
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
