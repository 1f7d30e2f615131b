#!/usr/bin/env bash
# Builds the C-function tests under ThreadSanitizer and runs the ones where many threads share
# one handle or close handles that other threads are calling on, the one where many thread
# accessors read a file that another process grows through the library's own writers, and those
# where followers refresh such a file to its end or to its writer's death: tsan.sh
# [GTEST_FILTER]; then the tests of the selection that threads read without a lock while
# another replaces it. Fails on any report. Only the test executables, the writer program they
# drive and the layers they link are built, in their own tree (VELMOR_TSAN_BUILD_DIR, default
# build-tsan).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMOR_TSAN_BUILD_DIR:-$root/build-tsan}"
filter="${1:-*SwitchesItsDevice*:OwnWriterAcquisitionTest.SixteenThreadAccessors*:OwnWriterAcquisitionTest.AFollower*:HandleTableTest.ACloseDuringARepeatedCall*:HandleTableTest.ClosedStatesAreLetGo*:HandleTableTest.CallsRacingAClose*:ChromatogramFileTest.ThreadsSharingAHandle*}"
jobs="${VELMOR_JOBS:-$(nproc)}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_TSAN=ON -DVELMOR_BUILD_BENCH=OFF \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target velmor_capi_tests velmor_devices_tests
mkdir -p "$build/tests/tmp"
# The tests capture standard error, so reports go to files of their own and are shown here.
rm -f "$build"/tsan-report.*
status=0
VELMOR_TEST_TMP="$build/tests/tmp" \
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 log_path=$build/tsan-report suppressions=$root/scripts/tsan.supp ${TSAN_OPTIONS:-}" \
  "$build/tests/velmor_capi_tests" --gtest_filter="$filter" || status=$?
VELMOR_TEST_TMP="$build/tests/tmp" \
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 log_path=$build/tsan-report suppressions=$root/scripts/tsan.supp ${TSAN_OPTIONS:-}" \
  "$build/tests/velmor_devices_tests" --gtest_filter="PublishedPointerTest.*" || status=$?
for report in "$build"/tsan-report.*; do
  [ -e "$report" ] || continue
  cat "$report"
  status=1
done
exit $status
