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
# The module is built for the python3 on PATH. The plot needs matplotlib, which Debian installs for
# its own interpreter only: when the PATH one lacks it, the system one of the same version (and so
# the same module ABI) runs the example instead.
python=python3
version() { "$1" -c 'import sys; print("%d.%d" % sys.version_info[:2])'; }
if ! python3 -c 'import matplotlib' 2>/dev/null && [ -x /usr/bin/python3 ] \
   && [ "$(version python3)" = "$(version /usr/bin/python3)" ] \
   && /usr/bin/python3 -c 'import matplotlib' 2>/dev/null; then
  python=/usr/bin/python3
fi
PYTHONPATH="$build/python" VELMOR_NATIVE_LIB="$build/VelmorNativeReader.so" \
  "$python" "$root/examples/read_example.py" "$@"
