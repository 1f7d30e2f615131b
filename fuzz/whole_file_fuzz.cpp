// A whole raw file (of either layout) opened as a caller opens it, then read device by device: run header,
// statistics, spectra, centroid streams, scan events, trailer extra, logs, scan dependents,
// filtered scans and the trailer scan-event tables, and for the mass spectrometer an average of
// its first scans. The first byte of the input says whether the
// harness stores a matching checksum before opening, so that damaged files reach the devices
// instead of stopping at the checksum.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "data/reader/IRawDataPlus.h"
#include "devices/loading/RawFileAccess.h"
#include "fuzz/FuzzSupport.h"
#include "capi/RegisterLibrary.h"
#include "processing/averaging/ScanAveragerPlus.h"
#include "tests/support/RawFileFixtures.h"

using namespace VelmorPexton::Corvane;
using VelmorPexton::Fuzzing::Guarded;

namespace {

// Averages the first scans as a caller would, by number and by range: the averager sizes its
// arithmetic by what the file says (calibration, frequencies, point counts, mass ranges).
void AverageFirstScans(const std::shared_ptr<Data::Interfaces::IRawDataPlus>& raw, std::int32_t first,
                       std::int32_t last) {
  std::shared_ptr<BackgroundSubtraction::ScanAveragerPlus> averager;
  if (!Guarded([&] { averager = BackgroundSubtraction::ScanAveragerPlus::FromFile(raw); }) || !averager) return;
  std::vector<std::int32_t> scans;
  for (std::int64_t s = first; s <= last && s < static_cast<std::int64_t>(first) + 3; ++s) {
    scans.push_back(static_cast<std::int32_t>(s));
  }
  if (scans.empty()) return;
  Guarded([&] { averager->AverageScans(scans, nullptr, false); });
  const std::int64_t end = std::min<std::int64_t>(std::int64_t{first} + 2, std::numeric_limits<std::int32_t>::max());
  Guarded([&] { averager->AverageScansInScanRange(first, static_cast<std::int32_t>(end), "", nullptr); });
}

// Reads what a scientist's script reads of the selected device, a few scans from each end.
void ReadDevice(Data::Interfaces::IRawDataPlus& raw) {
  std::int32_t first = 0;
  std::int32_t last = -1;
  Guarded([&] {
    const auto header = raw.RunHeaderEx();
    first = header->FirstSpectrum();
    last = header->LastSpectrum();
  });
  // Stored scan numbers can be anything: count in 64 bits.
  std::vector<std::int32_t> scans;
  const std::int64_t from = first;
  const std::int64_t to = last;
  for (std::int64_t s = from; s <= to && s < from + 6; ++s) scans.push_back(static_cast<std::int32_t>(s));
  for (std::int64_t s = std::max(from + 6, to - 2); s <= to; ++s) scans.push_back(static_cast<std::int32_t>(s));
  for (const std::int32_t scan : scans) {
    Guarded([&] { raw.GetScanStatsForScanNumber(scan); });
    Guarded([&] { raw.GetSegmentedScanFromScanNumber(scan); });
    Guarded([&] { raw.GetCentroidStream(scan, false); });
    Guarded([&] { raw.GetScanEventStringForScanNumber(scan); });
    Guarded([&] { raw.GetTrailerExtraValues(scan, true); });
    Guarded([&] { raw.GetTrailerExtraValue(scan, 0); });
    Guarded([&] {
      if (const auto dependents = raw.GetScanDependents(scan, 2)) {
        for (const auto& detail : dependents->ScanDependentDetailArray()) detail->FilterString();
      }
    });
  }
  Guarded([&] {
    // The first scans that pass the first scan's filter, one by one.
    const auto filter = raw.GetFilterForScanNumber(first);
    std::int32_t taken = 0;
    for (const std::int32_t scan : raw.GetFilteredScanEnumeratorOverTime(filter, 0.0, 1e9)) {
      if (scan < first || ++taken >= 4) break;
    }
  });
  Guarded([&] { raw.GetTrailerScanEventIndicesInfo(); });
  Guarded([&] { raw.GetStatusLogForRetentionTime(0.5); });
  Guarded([&] { raw.GetStatusLogAtPosition(0); });
  Guarded([&] { raw.GetErrorLogItem(0); });
  Guarded([&] { raw.ScanNumberFromRetentionTime(1.0); });
  Guarded([&] {
    const std::int32_t entries = raw.GetStatusLogEntriesCount();
    for (std::int32_t i = 0; i < std::min(entries, 4); ++i) raw.GetStatusLogValues(i, true);
  });
  Guarded([&] {
    const std::int32_t tunes = raw.GetTuneDataCount();
    for (std::int32_t i = 0; i < std::min(tunes, 2); ++i) raw.GetTuneData(i);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Files of the older single-file layout go to their converter, as in the library.
  static const bool registered = [] {
    VelmorPexton::Corvane::Mirevo::RegisterLibrary();
    return true;
  }();
  (void)registered;
  VelmorPexton::Fuzzing::InputCursor cursor(data, size);
  const auto flags = cursor.Take<std::uint8_t>();
  std::vector<std::uint8_t> bytes = cursor.Rest();
  if ((flags & 1) != 0 && bytes.size() >= 1356) VelmorPexton::Testing::StoreFileChecksum(bytes);
  const VelmorPexton::Fuzzing::MappedInput file(bytes);
  std::shared_ptr<Mirevo::Readers::RawFileAccess> raw;
  if (!Guarded([&] { raw = Mirevo::Readers::RawFileAccess::Create(file.Path()); }) || raw == nullptr) return 0;
  for (const auto device :
       {Data::Business::Device::MS, Data::Business::Device::UV, Data::Business::Device::MSAnalog}) {
    if (!Guarded([&] { raw->SelectInstrument(device, 1); })) continue;
    ReadDevice(*raw);
    if (device == Data::Business::Device::MS) {
      std::int32_t first = 0;
      std::int32_t last = -1;
      Guarded([&] {
        const auto header = raw->RunHeaderEx();
        first = header->FirstSpectrum();
        last = header->LastSpectrum();
      });
      AverageFirstScans(raw, first, last);
    }
  }
  Guarded([&] { raw->Dispose(); });
  return 0;
}
