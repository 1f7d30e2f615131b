// Averaged spectra: the average of a list of scans, copied into the caller's arrays.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "capi/NativeApi.h"
#include "capi/NativeGuard.h"
#include "data/reader/Extensions.h"
#include "data/reader/FtAverageOptions.h"
#include "data/spectra/IScanAveragePlus.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/Scan.h"
#include "processing/averaging/ScanAveragerPlus.h"

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Corvane::Mirevo::NativeGuard;
namespace Data = VelmorPexton::Corvane::Data;

// Returns the number of points in the average, not the number copied, so a call with max_length 0
// and null arrays yields the size to allocate. With 1200 points and max_length 1000, 1000 pairs
// are copied and 1200 is returned. No averager or no result gives 0; a bad handle and a failure
// both give -1.
VELMOR_C_EXPORT int get_averaged_spectrum(int handle, const int* scan_numbers, int scan_count, double* masses,
                                          double* intensities, int max_length) {
  return Call<int>(handle, "GetAveragedSpectrum", -1, -1,
                   OutputLineFull{"Error in get_averaged_spectrum", "get_averaged_spectrum"}, [&](FileState& s) -> int {
                     // The result is dropped. The call stands ahead of the argument checks, so
                     // anything it throws wins over a bad scan list.
                     Raw(s);
                     // A negative count has to be refused before it is added to the pointer below.
                     // A null list with count 0 passes both checks and becomes an empty vector.
                     if (scan_count < 0) {
                       throw Data::ArgumentOutOfRangeException("scan_count", "The scan count must not be negative.");
                     }
                     if (scan_count > 0 && scan_numbers == nullptr) throw Data::ArgumentNullException("scan_numbers");
                     const std::vector<std::int32_t> scans(scan_numbers, scan_numbers + scan_count);
                     // A tolerance of 10 ppm grows with the mass: at 500 it is 0.005.
                     const auto options =
                         std::make_shared<Data::Business::MassOptions>(10.0, Data::ToleranceUnits::ppm, 1);
                     const Data::Interfaces::FtAverageOptions averageOptions;
                     const auto averager = Data::Extensions::CreateScanAverager(s.RawFile, &averageOptions);
                     if (!averager) return 0;
                     // Declared outside the branches so that the arrays outlive `result`, which
                     // ends with its block.
                     Data::SharedArray<double> positions, values;
                     // The library's own averager hands over the preferred points alone; an
                     // average of FT profiles then skips building the rest of its scan.
                     if (auto* plus = dynamic_cast<VelmorPexton::Corvane::BackgroundSubtraction::ScanAveragerPlus*>(
                             averager.get())) {
                       auto points = std::make_shared<std::vector<double>>();
                       auto heights = std::make_shared<std::vector<double>>();
                       if (!plus->AverageScansPreferred(scans, options, false, *points, *heights)) return 0;
                       positions = std::move(points);
                       values = std::move(heights);
                     } else {
                       const auto result = averager->AverageScans(scans, options, false);
                       if (!result) return 0;
                       positions = result->PreferredMasses();
                       // Only the positions are tested here; missing intensities matter only once
                       // there is a point to copy.
                       if (!positions) return 0;
                       values = result->PreferredIntensities();
                     }
                     // A negative max_length counts as 0.
                     const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(max_length, 0)),
                                                                 positions->size());
                     if (n > 0 && (masses == nullptr || intensities == nullptr)) {
                       throw Data::ArgumentNullException(masses == nullptr ? "masses" : "intensities");
                     }
                     for (std::size_t i = 0; i < n; ++i) {
                       // Tested for each point, so intensities shorter than the positions fail the
                       // call only when the copy reaches the gap: with 5 positions and 3
                       // intensities, max_length 3 succeeds, while max_length 5 writes three pairs
                       // and then throws.
                       if (!values || i >= values->size()) throw Data::IndexOutOfRangeException();
                       masses[i] = (*positions)[i];
                       intensities[i] = (*values)[i];
                     }
                     return static_cast<int>(
                         std::min<std::size_t>(positions->size(), std::numeric_limits<int>::max()));
                   });
}
