#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each from the seeds the fixture builders
# write, with limits that catch exhaustion as well as crashes:  fuzz.sh [SECONDS] [TARGET...]
# (30 seconds each by default, every target at once). Fails on any crash, leak, out-of-memory,
# time-out or disagreement between readers; what a target found is kept in the build folder.
# The mutations start from a fixed seed, so that two runs from a fresh build folder try the same
# inputs as far as their time allows; VELMOR_FUZZ_SEED=0 draws a new seed each run, to look further.
# VELMOR_JOBS bounds the build's jobs (default: one per core) and how many targets run at once
# (default: all); with fewer at once, the targets run in turns of that many.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMOR_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-30}"
seed="${VELMOR_FUZZ_SEED:-1}"
jobs="${VELMOR_JOBS:-}"
shift || true
bash "$root/scripts/install-deps.sh" fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMOR_FUZZ=ON \
  -DVELMOR_BUILD_TESTS=OFF -DVELMOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${jobs:-$(nproc)}" --target velmor_fuzzers
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz/*_fuzz; do targets+=("$(basename "$exe" _fuzz)"); done
fi
rm -rf "$build/fuzz-seeds" "$build/fuzz-findings"
"$build/fuzz/velmor_write_seeds" "$build/fuzz-seeds"
mkdir -p "$build/fuzz-findings" "$build/fuzz-corpus" "$build/fuzz-logs"
export VELMOR_FUZZ_TMP="$build/fuzz-tmp"
turn="${jobs:-${#targets[@]}}"
if [ "$turn" -lt 1 ]; then turn=1; fi
# Speed is depth in CI's time: allocation stacks are not recorded (rerun a finding with
# ASAN_OPTIONS unset for them), leaks are looked for once at the end of a run instead of after
# every input whose allocations do not balance (the library's caches never balance), and the
# plain scheduler is used (the entropic one spends most of a run weighing features).
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=0}"
# The largest input a target is given: room for its seeds' files, and no more, since every
# byte of an input is read again on every run.
max_len() {
  case "$1" in
    generic_records | error_log) echo 8192 ;;
    *) echo 65536 ;;
  esac
}
pids=()
statuses=()
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  # The next turn starts when the one before has ended.
  if [ "$i" -ge "$turn" ] && [ $((i % turn)) -eq 0 ]; then
    for ((k = i - turn; k < i; ++k)); do wait "${pids[$k]}" && statuses[$k]=0 || statuses[$k]=1; done
  fi
  mkdir -p "$build/fuzz-corpus/$t"
  "$build/fuzz/${t}_fuzz" "$build/fuzz-corpus/$t" "$build/fuzz-seeds/$t" -max_total_time="$seconds" -seed="$seed" \
    -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 -max_len="$(max_len "$t")" -entropic=0 -detect_leaks=0 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$t-" >"$build/fuzz-logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if [ -z "${statuses[$i]:-}" ]; then wait "${pids[$i]}" && statuses[$i]=0 || statuses[$i]=1; fi
  if [ "${statuses[$i]}" -eq 0 ]; then status=ok; else status=FAILED; failed=1; fi
  log="$build/fuzz-logs/$t.log"
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1 || true)
  echo "fuzz $t: $status, $runs runs in ${seconds} s ($((runs / seconds))/s), ${cov:-cov: ?}"
  if [ "$status" = FAILED ]; then grep -E 'ERROR|SUMMARY|disagree' "$log" | head -n 5 || true; fi
done
exit $failed
