#!/usr/bin/env bash
# Sets everything up (packages, release build), writes an example raw file into the build tree
# and has the example describe it. Pass a raw file of your own to have that one described instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMOR_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMOR_BUILD_TESTS=OFF
cmake --build "$build" -j "${VELMOR_JOBS:-$(nproc)}"
if [ "$#" -eq 0 ]; then
  "$build/make_example_raw" "$build/example.raw"
  set -- "$build/example.raw"
fi
PYTHONPATH="$build/python" VELMOR_NATIVE_LIB="$build/VelmorNativeReader.so" \
  python3 "$root/examples/read_example.py" "$@"
