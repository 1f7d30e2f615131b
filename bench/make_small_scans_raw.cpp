// Writes a raw file of many small Fourier-transform centroid scans for the Python timings.
//
//     make_small_scans_raw OUTPUT.raw SCANS
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/SmallScansRawFile.h"

// Checks the two arguments, builds the whole file in memory and writes it out, returning 2 for bad
// usage and 1 when building or writing fails.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT.raw SCANS\n", argv[0]);
    return 2;
  }
  char* end = nullptr;
  const long scans = std::strtol(argv[2], &end, 10);
  // Refuses text without digits and trailing characters such as "12x"; an overflowing number comes
  // back as an extreme long and fails the range test.
  if (end == argv[2] || *end != '\0' || scans < 1 || scans > 1'000'000) {
    std::fprintf(stderr, "%s: the scan count must be a number from 1 to 1000000\n", argv[0]);
    return 2;
  }
  try {
    const auto bytes = VelmorPexton::Testing::SmallScansRawFile(static_cast<std::int32_t>(scans)).Build();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so the test below also sees late write errors.
    out.close();
    if (!out) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
