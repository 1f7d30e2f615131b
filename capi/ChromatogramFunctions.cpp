// Chromatograms: one trace of the current device for a trace type, a filter text, optional
// mass ranges and a scan range. Failures are reported on standard output.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "capi/NativeApi.h"
#include "capi/NativeGuard.h"
#include "data/chromatograms/ChromatogramTraceSettings.h"
#include "data/chromatograms/IChromatogramData.h"
#include "data/spectra/Range.h"
#include "devices/access/RawFileAccessBase.h"

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Corvane::Mirevo::NativeGuard;
namespace DB = VelmorPexton::Corvane::Data::Business;
namespace DI = VelmorPexton::Corvane::Data::Interfaces;
using VelmorPexton::Corvane::Data::ArgumentNullException;
using VelmorPexton::Corvane::Data::IndexOutOfRangeException;

namespace {

// Writes the failure line for get_chromatogram. Building the text can itself throw, and an
// exception leaving a noexcept function ends the process, so a second failure is swallowed and the
// line is lost.
struct ChromatogramFailure {
  void operator()(const std::exception_ptr& e) const noexcept {
    try {
      NativeLines::Output("Error in get_chromatogram: " + NativeLines::FullDescription(e, "get_chromatogram"));
    } catch (...) {
    }
  }
};

}  // namespace

// Returns the number of points in the trace, which may exceed the number copied: 250 points with
// max_length 100 copy 100 pairs and return 250. Negative answers are not counts: -2 means the
// reader gave no data, while -1 and -3 are the answers handed to Call for the cases where the body
// gives none.
VELMOR_C_EXPORT int get_chromatogram(int handle, int trace_type, const char* filter, const double* mass_ranges_start,
                                     const double* mass_ranges_end, int mass_range_count, int start_scan, int end_scan,
                                     double* times, double* intensities, int max_length) {
  return Call<int>(handle, "GetChromatogram", -1, -3, ChromatogramFailure{}, [&](FileState& s) -> int {
    // A null filter counts as the empty text; a std::string must not be built from a null pointer.
    const std::string text = filter == nullptr ? std::string() : std::string(filter);
    auto settings = std::make_shared<DB::ChromatogramTraceSettings>(static_cast<DB::TraceType>(trace_type));
    settings->SetFilter(text);
    // With a count of 0 or below the two range arrays are not looked at and may be null.
    if (mass_range_count > 0) {
      if (mass_ranges_start == nullptr) throw ArgumentNullException("mass_ranges_start");
      if (mass_ranges_end == nullptr) throw ArgumentNullException("mass_ranges_end");
      // The count goes in before the ranges, which are then set by index from 0 to
      // mass_range_count - 1.
      settings->SetMassRangeCount(mass_range_count);
      for (int j = 0; j < mass_range_count; ++j) {
        const DB::Range range(mass_ranges_start[j], mass_ranges_end[j]);
        settings->SetMassRange(j, &range);
      }
    }
    auto& raw = Raw(s);
    // Traces of the scan index, and mass-range traces, go straight into the caller's arrays.
    if (auto* access = dynamic_cast<Readers::RawFileAccessBase*>(&raw)) {
      // An engaged result is the point count and ends the call here. An empty one means the trace
      // was not written this way, and the general path below builds it.
      if (const auto points = access->WriteIndexChromatogram(settings, start_scan, end_scan, times, intensities,
                                                             std::max(max_length, 0))) {
        return static_cast<int>(std::min<std::int64_t>(*points, INT32_MAX));
      }
    }
    const auto data = raw.GetChromatogramData({settings}, start_scan, end_scan);
    if (!data) {
      NativeLines::Output(
          fmt::format("GetChromatogramData returned no results for type={0}, filter='{1}', range={2}-{3}", trace_type,
                      text, start_scan, end_scan));
      return -2;
    }
    // A result that holds no trace is a failure, not "no results".
    const auto positions = data->PositionsArray();
    // Thrown rather than returned, so it goes through ChromatogramFailure and is kept apart from
    // the -2 above.
    if (positions.empty() || !positions.front()) throw IndexOutOfRangeException();
    const auto& times0 = *positions.front();
    const auto values = data->IntensitiesArray();
    const int n = max_length <= 0
                      ? 0
                      : static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(max_length), times0.size()));
    // Null output arrays fail only when there is a point to write, so max_length 0 can be used to
    // ask for the size.
    if (n > 0) {
      if (times == nullptr) throw ArgumentNullException("times");
      if (intensities == nullptr) throw ArgumentNullException("intensities");
      if (values.empty() || !values.front()) throw IndexOutOfRangeException();
      const auto& intensities0 = *values.front();
      for (int i = 0; i < n; ++i) {
        // Intensities shorter than the times fail the call at the first missing one; the pairs
        // before it are already in the caller's arrays.
        if (static_cast<std::size_t>(i) >= intensities0.size()) throw IndexOutOfRangeException();
        times[i] = times0[static_cast<std::size_t>(i)];
        intensities[i] = intensities0[static_cast<std::size_t>(i)];
      }
    }
    // Capped so that a larger size does not turn negative in the int.
    return static_cast<int>(std::min<std::size_t>(times0.size(), static_cast<std::size_t>(INT32_MAX)));
  });
}
