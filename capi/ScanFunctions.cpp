// Scans: counts, times, the nearest scan to a time, spectra, centroid streams, the values of
// a scan's event, its filter text and its statistics.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "base/Exceptions.h"
#include "capi/NativeApi.h"
#include "capi/NativeGuard.h"
#include "data/events/IReaction.h"
#include "data/events/MSOrderType.h"
#include "devices/access/RawFileAccessBase.h"

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Corvane::Mirevo::NativeGuard;
using VelmorPexton::Corvane::Data::ArgumentNullException;
using VelmorPexton::Corvane::Data::IndexOutOfRangeException;
using VelmorPexton::Corvane::Data::FilterEnums::MSOrderType;
using VelmorPexton::Corvane::Data::Interfaces::IRawDataPlus;
using VelmorPexton::Corvane::Data::Interfaces::IScanEvent;
using VelmorPexton::Corvane::Data::Interfaces::IScanFilter;

namespace {

// Gives the pointer back so that the test can stand inside an initialiser. Callers use it only
// once they know there is something to write, so null arrays pass when the result is empty.
template <class T>
T* Writable(T* pointer, const char* name) {
  if (pointer == nullptr) throw ArgumentNullException(name);
  return pointer;
}

MSOrderType OrderOf(IRawDataPlus& raw, std::int32_t scan) {
  // The event may be a temporary held by nothing else. It lives until the end of this full
  // expression, which is long enough because the order is returned by value; keeping the reference
  // from Require in a variable would not be.
  return Require(raw.GetScanEventForScanNumber(scan)).MSOrder();
}

// The scan's filter text; the library's own reader formats the text of each event once.
std::string FilterText(IRawDataPlus& raw, std::int32_t scan) {
  // The lambda is the formatter that the reader calls for a text it needs. It passes the reader's
  // flag on to SafeGetFilterString, which reports through it; dropping the pointer would leave the
  // reader without that answer.
  return raw.GetFilterTextForScanNumber(
      scan, [](const std::shared_ptr<IScanFilter>& filter, bool& formatted) {
        return SafeGetFilterString(filter, &formatted);
      });
}

}  // namespace

VELMOR_C_EXPORT int get_num_scans(int handle) {
  // The count comes from the extended run header and is not worked out from the first and last
  // scan numbers.
  return Call<int>(handle, nullptr, -1, -1, ErrorLineFull{"Exception in GetNumScans", "get_num_scans"},
                   [](FileState& s) { return Require(Raw(s).RunHeaderEx()).SpectraCount(); });
}

VELMOR_C_EXPORT double get_scan_rt(int handle, int scan_number) {
  // Plain takes only a name and one value, with no separate failure text as Call does.
  return Plain<double>(handle, "GetScanRT", -1.0,
                       [&](FileState& s) { return Raw(s).RetentionTimeFromScanNumber(scan_number); });
}

VELMOR_C_EXPORT int is_centroid(int handle, int scan_number) {
  return Call<int>(handle, "IsCentroid", 0, 0, ErrorLine{"IsCentroid (fallback 0)"}, [&](FileState& s) {
    auto stats = Raw(s).GetScanStatsForScanNumber(scan_number);
    // The condition groups as (stats && centroid) ? 1 : 0. Missing statistics give 0, the same
    // answer as a scan that is not centroided and as the fallback.
    return stats && stats->IsCentroidScan() ? 1 : 0;
  });
}

// Copies up to max_length points and returns how many. Below zero, -2 means no scan, -3 no
// positions and -4 no intensities; the direct route has only -3 of these. Both routes test in the
// same order: missing data, then max_length, then an empty spectrum, then null arrays, so change
// them together.
VELMOR_C_EXPORT int get_spectrum(int handle, int scan_number, double* masses, double* intensities, int max_length) {
  return Call<int>(handle, "GetSpectrum", -1, -1, ErrorLine{"GetSpectrum"}, [&](FileState& s) -> int {
    if (s.Access != nullptr) {
      // Straight from the packet into the arrays; the same points, counts and failures.
      const bool writable = max_length > 0 && masses != nullptr && intensities != nullptr;
      // The capacity is 0 when either array is null or there is no room, so nothing is written
      // then, yet the number of points still comes back for the tests below.
      const auto points = s.Access->CopySpectrumPoints(scan_number, masses, intensities,
                                                       writable ? static_cast<std::size_t>(max_length) : 0);
      // No points object at all is -3, while a spectrum that exists but is empty returns 0 further
      // down.
      if (!points) return -3;
      if (max_length <= 0) return max_length;
      // With 250 points, a max_length of 1000 gives 250 and one of 100 gives 100; the return value
      // does not show that points were left out.
      const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(max_length), *points));
      if (n == 0) return 0;
      // Testing after the copy is enough, since a null array has already set the capacity to 0.
      // Masses are tested first, so they are the ones named when both are null.
      Writable(masses, "masses");
      Writable(intensities, "intensities");
      return n;
    }
    IRawDataPlus& raw = Raw(s);
    auto stats = raw.GetScanStatsForScanNumber(scan_number);
    auto scan = raw.GetSegmentedScanFromScanNumber(scan_number, stats);
    if (!scan) return -2;
    const auto positions = scan->Positions();
    if (!positions) return -3;
    const auto values = scan->Intensities();
    if (!values) return -4;
    // Returned unchanged, and before the cast below, where a negative length would become a huge
    // unsigned number.
    if (max_length <= 0) return max_length;
    // Only the positions set n; a different number of intensities is dealt with after the null
    // tests.
    const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(max_length), positions->size()));
    if (n == 0) return 0;
    Writable(masses, "masses");
    Writable(intensities, "intensities");
    // The points both arrays hold are written; a shorter intensities array fails after them.
    const std::size_t both = std::min(static_cast<std::size_t>(n), values->size());
    std::copy_n(positions->data(), both, masses);
    std::copy_n(values->data(), both, intensities);
    // With max_length 100, 120 positions and 80 intensities, n is 100 and 80 points are written
    // before this throws, so the caller's arrays are partly filled although the call fails.
    if (both < static_cast<std::size_t>(n)) throw IndexOutOfRangeException();
    return n;
  });
}

// Fills up to six caller arrays from one scan's centroids; a null one is passed over. The
// per-centroid arrays need room for max_length entries, while noise_res needs two whatever
// max_length is.
VELMOR_C_EXPORT int get_centroid_stream_full(int handle, int scan_number, double* masses, double* intensities,
                                             double* baselines, double* noises, int* charges, double* noise_res,
                                             int max_length) {
  return Call<int>(handle, "GetCentroidStreamFull", -1, -1, OutputLine{"Native Error in GetCentroidStreamFull"},
                   [&](FileState& s) -> int {
                     if (s.Access != nullptr) {
                       // Straight from the labels into the arrays; the same values and failures.
                       Readers::RawFileAccessBase::CentroidOutputs out;
                       out.Masses = masses;
                       out.Intensities = intensities;
                       out.Baselines = baselines;
                       out.Noises = noises;
                       out.Charges = charges;
                       // A negative max_length becomes capacity 0 here instead of wrapping to a
                       // huge size.
                       out.Capacity = max_length > 0 ? static_cast<std::size_t>(max_length) : 0;
                       const std::size_t length = s.Access->CopyCentroids(scan_number, out);
                       // Only after CopyCentroids does out hold the base peak's values, so this
                       // must follow the call. It does not depend on the capacity: a max_length of
                       // 0 still delivers both numbers.
                       if (noise_res != nullptr) {
                         noise_res[0] = out.BasePeakNoise;
                         noise_res[1] = out.BasePeakResolution;
                       }
                       return std::min(max_length, static_cast<int>(length));
                     }
                     auto stream = Raw(s).GetCentroidStream(scan_number, false);
                     // Leaves every output as it was, noise_res included.
                     if (!stream) return 0;
                     // A count of centroids, not of entries written to each output: if the stream
                     // has 50 centroids and its noise array holds 30, the call returns 50 and the
                     // last 20 noises keep their old contents. A negative max_length makes n
                     // negative, so the loops do not run.
                     const int n = std::min(max_length, stream->Length());
                     // Each output takes what its source array holds; a missing or short array
                     // or a null output is skipped.
                     auto copy = [n](double* out, const auto& source) {
                       if (out == nullptr || !source) return;
                       for (int i = 0; i < n && static_cast<std::size_t>(i) < source->size(); ++i) {
                         out[i] = (*source)[static_cast<std::size_t>(i)];
                       }
                     };
                     copy(masses, stream->Masses());
                     copy(intensities, stream->Intensities());
                     copy(baselines, stream->Baselines());
                     copy(noises, stream->Noises());
                     // Charges cannot use the lambda above because their source values are
                     // floating point and the output is int.
                     if (charges != nullptr) {
                       const auto source = stream->Charges();
                       for (int i = 0; source && i < n && static_cast<std::size_t>(i) < source->size(); ++i) {
                         // 2.9 becomes 2, -1.7 becomes -1 and 1e12 becomes 2147483647. NaN has to
                         // be tested first: it fails both range comparisons and would otherwise
                         // reach the cast.
                         const double charge = (*source)[static_cast<std::size_t>(i)];
                         // Truncation toward zero; values an int cannot hold saturate instead
                         // of being undefined.
                         charges[i] = std::isnan(charge) ? 0
                                      : charge >= 2147483647.0 ? std::numeric_limits<int>::max()
                                      : charge <= -2147483648.0 ? std::numeric_limits<int>::min()
                                                                : static_cast<int>(charge);
                       }
                     }
                     // Slot 0 is the noise and slot 1 the resolution, in the same order as on the
                     // direct route.
                     if (noise_res != nullptr) {
                       noise_res[0] = stream->BasePeakNoise();
                       noise_res[1] = stream->BasePeakResolution();
                     }
                     return n;
                   });
}

VELMOR_C_EXPORT int get_scan_number_from_rt(int handle, double rt) {
  return Plain<int>(handle, "GetScanNumberFromRT", -1,
                    [&](FileState& s) { return Raw(s).ScanNumberFromRetentionTime(rt); });
}

// Finds an MS1 scan near a time. It starts at the scan nearest to rt and moves outward by scan
// number, the earlier side first: from 50 it tries 49, 51, 48, 52 and so on, up to 99 steps each
// way. Nearness after the start is thus counted in scans, not in time.
VELMOR_C_EXPORT int get_ms1_scan_number_from_rt(int handle, double rt) {
  return Call<int>(handle, "GetMs1ScanNumberFromRT", -1, -1, ErrorLine{"GetMs1ScanNumberFromRT (fallback -1)"},
                   [&](FileState& s) -> int {
                     IRawDataPlus& raw = Raw(s);
                     const std::int32_t c = raw.ScanNumberFromRetentionTime(rt);
                     if (OrderOf(raw, c) == MSOrderType::Ms) return c;
                     for (std::int64_t i = 1; i <= 99; ++i) {
                       const std::int64_t before = c - i;
                       // The range test must stay on the left of the &&, so that no event is asked
                       // for below the first scan; a missing event would end the search with a
                       // failure.
                       if (before >= Require(raw.RunHeader()).FirstSpectrum() &&
                           OrderOf(raw, static_cast<std::int32_t>(before)) == MSOrderType::Ms) {
                         return static_cast<int>(before);
                       }
                       const std::int64_t after = c + i;
                       // The last scan is read at each step, so the search can reach scans added
                       // to a file still in acquisition.
                       if (after <= Require(raw.RunHeader()).LastSpectrum() &&
                           OrderOf(raw, static_cast<std::int32_t>(after)) == MSOrderType::Ms) {
                         return static_cast<int>(after);
                       }
                     }
                     // Nothing within 99 steps gives -1, the same number as the fallback.
                     return -1;
                   });
}

// Looks at every scan of the run and returns the one above order 1 whose time is closest to rt, or
// -1 if none fits. A precursor_mz above zero also demands a matching first reaction; zero or less
// takes any precursor.
VELMOR_C_EXPORT int get_ms2_scan_number_from_rt(int handle, double rt, double precursor_mz) {
  return Call<int>(handle, "GetMs2ScanNumberFromRT", -1, -1, ErrorLine{"GetMs2ScanNumberFromRT (fallback -1)"},
                   [&](FileState& s) -> int {
                     IRawDataPlus& raw = Raw(s);
                     // Starting at the largest double lets the first scan with an ordinary time
                     // become the best so far.
                     double best = std::numeric_limits<double>::max();
                     int result = -1;
                     for (std::int64_t scan = Require(raw.RunHeader()).FirstSpectrum();
                          scan <= Require(raw.RunHeader()).LastSpectrum(); ++scan) {
                       const auto number = static_cast<std::int32_t>(scan);
                       // Held for the whole step: a device may hand out a fresh copy of
                       // the event that nothing else keeps.
                       const auto held = raw.GetScanEventForScanNumber(number);
                       const IScanEvent& event = Require(held);
                       // Skipping before the mass test means that MS1 scans are never asked for a
                       // reaction.
                       if (static_cast<int>(event.MSOrder()) <= 1) continue;
                       // The tolerance is absolute and strict: for 500.25, a mass of 500.255
                       // passes and 500.27 does not. Written as a negated "less than" so that a
                       // NaN mass is rejected too; "greater or equal" would let it through. The
                       // reaction is fetched only when a precursor was asked for.
                       if (precursor_mz > 0 &&
                           !(std::fabs(Require(event.GetReaction(0)).PrecursorMass() - precursor_mz) < 0.01)) {
                         continue;
                       }
                       const double distance = std::fabs(raw.RetentionTimeFromScanNumber(number) - rt);
                       // Strictly less, so the earlier scan wins a tie: for rt 10.0, scans at 9.5
                       // and 10.5 give the first.
                       if (distance < best) {
                         best = distance;
                         result = number;
                       }
                     }
                     return result;
                   });
}

VELMOR_C_EXPORT int get_ms_order(int handle, int scan_number) {
  // The same attribute as get_scan_event_ms_order, under another name in the error line.
  return EventValue<int>(handle, "GetMsOrder", -1, "GetMsOrder (fallback -1)", -1, scan_number,
                         [](const IScanEvent& e) { return static_cast<int>(e.MSOrder()); });
}
VELMOR_C_EXPORT int get_mass_analyzer(int handle, int scan_number) {
  return EventValue<int>(handle, "GetMassAnalyzer", -1, "GetMassAnalyzer (fallback -1)", -1, scan_number,
                         [](const IScanEvent& e) { return static_cast<int>(e.MassAnalyzer()); });
}
VELMOR_C_EXPORT double get_precursor_mass(int handle, int scan_number) {
  return EventValue<double>(handle, "GetPrecursorMass", -1.0, "GetPrecursorMass (fallback -1.0)", -1.0, scan_number,
                            [](const IScanEvent& e) {
                              // An MS1 scan answers 0.0 before any reaction is fetched; without
                              // this line it would depend on a reaction it need not have. For
                              // higher orders this is the first reaction's mass, and
                              // get_scan_event_precursor_mass reaches the others by index.
                              if (e.MSOrder() == MSOrderType::Ms) return 0.0;
                              return Require(e.GetReaction(0)).PrecursorMass();
                            });
}

VELMOR_C_EXPORT int get_scan_filter_string(int handle, int scan_number, char* buffer, int buffer_size) {
  // A handle problem, a failure and an empty text all map to 0 here, so the result alone does not
  // tell them apart.
  return Call<int>(handle, "GetScanFilterString", 0, 0, ErrorLine{"GetScanFilterString"}, [&](FileState& s) {
    const std::string text = FilterText(Raw(s), scan_number);
    // No filter or an empty text leaves the buffer as it was.
    if (text.empty()) return 0;
    return TextCopy::CutToFit(text, buffer, buffer_size);
  });
}

// Writes 20 numbers and returns 20, or returns 0 and writes nothing when the scan has no
// statistics. Callers read the slots by position, so their order is part of the interface.
VELMOR_C_EXPORT int get_scan_stats(int handle, int scan_number, double* data) {
  return Call<int>(handle, "GetScanStats", -1, -1, ErrorLine{"GetScanStats (fallback -1)"}, [&](FileState& s) {
    auto stats = Raw(s).GetScanStatsForScanNumber(scan_number);
    if (!stats) return 0;
    const auto& st = *stats;
    const std::int32_t packetType = st.PacketType();
    // Keeps the low 16 bits: a packet type of 0x00050014 gives 0x14, which is 20.
    const std::int32_t spectrumType = packetType & 0xFFFF;
    // Slot 14 carries the whole packet type and slot 18 its low half, where 25 and above become 0:
    // 20 stays 20, 25 gives 0. The casts are required, since a braced list does not accept an
    // integer variable as a double.
    const double values[20] = {st.StartTime(),
                               st.LowMass(),
                               st.HighMass(),
                               st.TIC(),
                               st.BasePeakMass(),
                               st.BasePeakIntensity(),
                               static_cast<double>(st.PacketCount()),
                               st.IsCentroidScan() ? 1.0 : 0.0,
                               st.AbsorbanceUnitScale(),
                               static_cast<double>(st.CycleNumber()),
                               st.Frequency(),
                               st.IsUniformTime() ? 1.0 : 0.0,
                               st.LongWavelength(),
                               static_cast<double>(st.NumberOfChannels()),
                               static_cast<double>(packetType),
                               static_cast<double>(st.ScanEventNumber()),
                               static_cast<double>(st.SegmentNumber()),
                               st.ShortWavelength(),
                               static_cast<double>(spectrumType >= 25 ? 0 : spectrumType),
                               st.WavelengthStep()};
    // The caller gives room for all 20; the count cannot be checked here.
    double* out = Writable(data, "data");
    // All values were read before this loop, so a getter that fails leaves the caller's array
    // untouched.
    for (int i = 0; i < 20; ++i) out[i] = values[i];
    return 20;
  });
}

VELMOR_C_EXPORT int get_scan_stats_scan_type(int handle, int scan_number, char* buffer, int buffer_size) {
  // A failure gives 0 here, like missing statistics, while -1 is passed beside the name; its line
  // is worded as a warning.
  return Call<int>(handle, "GetScanStatsScanType", -1, 0,
                   ErrorLineFull{"Warning in GetScanStatsScanType", "get_scan_stats_scan_type"}, [&](FileState& s) {
                     auto stats = Raw(s).GetScanStatsForScanNumber(scan_number);
                     if (!stats) return 0;
                     return TextCopy::CutToFit(stats->ScanType(), buffer, buffer_size);
                   });
}
