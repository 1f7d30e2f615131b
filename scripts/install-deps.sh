#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; "install-deps.sh fuzz" adds clang
# and its sanitizer and libFuzzer runtimes for the fuzz targets.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config libgsf-1-dev libtbb-dev libfmt-dev libgtest-dev libbenchmark-dev zlib1g-dev libdeflate-dev python3-dev python3-olefile python3-matplotlib python3-dask python3-distributed)
if [ "${1:-}" = fuzz ]; then
  pkgs+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
