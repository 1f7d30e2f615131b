#pragma once
// The trailer scan-event side file next to a raw file (name without extension + "_tse.mb"):
// int32 U, U bytes of 20-byte unique-event entries (scan position int32, start int64, end
// int64), int32 M, M bytes of int32 indices, one per trailer scan event.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "container/io/IMemoryReader.h"

namespace VelmorPexton::Corvane::Data::Interfaces {
class IDetectorReaderPlus;
}

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

class ExportDeviceMetadata {
 public:
  // In memory an entry is (scan position, start, end).
  using Entry = std::tuple<std::int32_t, std::int64_t, std::int64_t>;
  static constexpr std::int32_t UniqueEventRecordSize = 20;
  static constexpr const char* FilePostfixNameTrailScanEventIndicesInfo = "_tse.mb";

  ExportDeviceMetadata() = delete;

  static std::string GetTrailScanEventIndicesInfoFileName(const std::string& rawFileName);
  // The raw file named by the viewer's stream id (the part after the first "__"); empty when
  // the id names none.
  static std::string RawFileNameOf(const Facade::Interfaces::IMemoryReader& viewer);

  // Writes the side file; false (nothing written) for empty data or a file that cannot be made.
  static bool ExportTrailScanEventIndicesInfo(const std::string& sideFileName, const std::vector<Entry>& entries,
                                              const std::vector<std::int32_t>& indices);
  static bool ExportTrailScanEventIndicesInfo(const Facade::Interfaces::IMemoryReader& viewer,
                                              const std::vector<Entry>& entries,
                                              const std::vector<std::int32_t>& indices);
  // The tables a mass-spectrometer reader gives (GetTrailerScanEventIndicesInfo: first the
  // unique events' (start, end, scan position) triples, then the index of every trailer event)
  // written to the side file of `rawFileName`. False, nothing written, when the reader's
  // answer does not hold both tables or they are empty; the reader's failures reach the caller.
  static bool ExportTrailScanEventIndicesInfo(Data::Interfaces::IDetectorReaderPlus& reader,
                                              const std::string& rawFileName);
  // Appends the entries to `entries` and copies the index block into `indices` (sized by the
  // caller for the scans). False when the file is missing or does not hold a well-formed side
  // file whose index block fills `indices` exactly; then neither output is changed.
  static bool ImportTrailScanEventIndicesInfo(const std::string& sideFileName, std::vector<Entry>& entries,
                                              std::vector<std::int32_t>& indices);
  static bool ImportTrailScanEventIndicesInfo(const Facade::Interfaces::IMemoryReader& viewer,
                                              std::vector<Entry>& entries, std::vector<std::int32_t>& indices);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
