#!/usr/bin/env bash
# Sets everything up (packages, release build) and runs the example. Pass a raw file to have it
# described; without one the example says what the module offers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMOR_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMOR_BUILD_TESTS=OFF
cmake --build "$build" -j "${VELMOR_JOBS:-$(nproc)}"
PYTHONPATH="$build/python" VELMOR_NATIVE_LIB="$build/VelmorNativeReader.so" \
  python3 "$root/examples/read_example.py" "$@"
