#pragma once
// Heap use of the benchmark binary: every allocation through operator new is counted, with
// the bytes it holds, so that a benchmark can report allocations per item and bytes kept.
#include <cstdint>

namespace VelmorBench {

struct AllocationTally {
  std::uint64_t Allocations = 0;
  // Bytes live on the heap (as the allocator rounds them).
  std::int64_t LiveBytes = 0;
  // The most bytes live at once since the last ResetPeakBytes (each thread hands its live
  // bytes on in steps of a few KiB, so the peak may be off by that much per thread).
  std::int64_t PeakLiveBytes = 0;
};

// The counts so far (all threads together).
AllocationTally Allocations();
// Starts a new peak from the bytes live now.
void ResetPeakBytes();

}  // namespace VelmorBench
