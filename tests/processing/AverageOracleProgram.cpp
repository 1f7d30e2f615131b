// The averages that the C and Python tests compare with: writes the FT profile test file, or
// prints the average of scans of a raw file as the library's C++ interface computes it (the
// options of get_averaged_spectrum), one "mass intensity" line per point in hexadecimal floating
// point, so that the comparison is exact. The averager is bound through the library's one
// registration call (capi/RegisterLibrary.h), as every C++ caller binds it.
//
//   velmor_average_oracle write-ft FILE
//   velmor_average_oracle average FILE SCAN...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "data/reader/Extensions.h"
#include "data/reader/FtAverageOptions.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/Scan.h"
#include "devices/loading/RawFileAccess.h"
#include "capi/RegisterLibrary.h"
#include "tests/support/FtProfileRawFile.h"

namespace {

namespace Data = VelmorPexton::Corvane::Data;

int WriteFt(const std::string& path) {
  const auto bytes = VelmorPexton::Testing::FtProfileRawFile().Build();
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return 1;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}

int Average(const std::string& path, const std::vector<std::int32_t>& scans) {
  VelmorPexton::Corvane::Mirevo::RegisterLibrary();
  auto reader = VelmorPexton::Corvane::Mirevo::Readers::RawFileAccess::Create(path);
  if (!reader->IsOpen()) return 1;
  reader->SelectInstrument(Data::Business::Device::MS, 1);
  const auto options = std::make_shared<Data::Business::MassOptions>(10.0, Data::ToleranceUnits::ppm, 1);
  const Data::Interfaces::FtAverageOptions averageOptions;
  const auto result = Data::Extensions::AverageScans(reader, scans, options, &averageOptions, false);
  const auto masses = result ? result->PreferredMasses() : nullptr;
  const auto intensities = result ? result->PreferredIntensities() : nullptr;
  const std::size_t n = masses ? masses->size() : 0;
  std::printf("%zu\n", n);
  for (std::size_t i = 0; i < n; ++i) std::printf("%a %a\n", (*masses)[i], (*intensities)[i]);
  reader->Dispose();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "write-ft" && argc == 3) return WriteFt(argv[2]);
    if (mode == "average") {
      std::vector<std::int32_t> scans;
      for (int i = 3; i < argc; ++i) scans.push_back(std::atoi(argv[i]));
      return Average(argv[2], scans);
    }
    std::fprintf(stderr, "usage: %s write-ft FILE | average FILE SCAN...\n", argv[0]);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
