#pragma once
// A device's run header: the whole packed record to the shared map or the raw file, and its
// counts, flags and checked values of a file in acquisition, each written in place.
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "container/io/IReadWriteAccessor.h"
#include "container/support/DeviceErrors.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

struct RunHeaderFieldOffset {
  static constexpr std::int64_t LastSpectrum = 12;
  static constexpr std::int64_t NumStatusLog = 16;
  static constexpr std::int64_t NumErrorLog = 20;
  static constexpr std::int64_t Comment1 = 352;
  static constexpr std::int64_t IsInAcquisition = 584;
  static constexpr std::int64_t MassResolution = 3712;
  static constexpr std::int64_t ExpectedRunTime = 3720;
  static constexpr std::int64_t NumTrailerScanEvents = 7376;
  static constexpr std::int64_t NumTrailerExtra = 7380;
  static constexpr std::int64_t NumTuneData = 7384;
  static constexpr std::int64_t FilterMassPrecision = 7404;
};

class RunHeaderExtension {
 public:
  using Writer = Facade::Interfaces::IReadWriteAccessor;

  // The whole run-header record, already packed in its current layout, at offset 0 of the
  // shared run header; a record of another size is refused (guarded, false).
  static bool SaveRunHeader(std::span<const std::uint8_t> runHeader, Writer& writer, DeviceErrors& errors);
  // The same record through a binary writer at its position, between the information lines
  // "Start RunHeader SaveToRawFile" and "End RunHeader SaveToRawFile"; flushed.
  static bool SaveToRawFile(std::span<const std::uint8_t> runHeader, std::ostream& writer, DeviceErrors& errors);

  // One int32 at `offset`; a failure goes to `errors` and gives false.
  static bool TryWriteInt(Writer& writer, std::int64_t offset, std::int32_t value, DeviceErrors& errors);
  static bool SaveScanNum(Writer& writer, std::int32_t lastSpec, DeviceErrors& errors) {
    return TryWriteInt(writer, RunHeaderFieldOffset::LastSpectrum, lastSpec, errors);
  }
  static bool SaveNumStatusLog(Writer& writer, std::int32_t numStatusLog, DeviceErrors& errors) {
    return TryWriteInt(writer, RunHeaderFieldOffset::NumStatusLog, numStatusLog, errors);
  }
  static bool SaveNumErrorLog(Writer& writer, std::int32_t numErrorLog, DeviceErrors& errors) {
    return TryWriteInt(writer, RunHeaderFieldOffset::NumErrorLog, numErrorLog, errors);
  }
  static bool SaveNumTrailerScanEvents(Writer& writer, std::int32_t numScanEvents, DeviceErrors& errors) {
    return TryWriteInt(writer, RunHeaderFieldOffset::NumTrailerScanEvents, numScanEvents, errors);
  }
  static bool SaveNumTrailerExtra(Writer& writer, std::int32_t numLogs, DeviceErrors& errors) {
    return TryWriteInt(writer, RunHeaderFieldOffset::NumTrailerExtra, numLogs, errors);
  }
  static bool SaveNumTuneData(Writer& writer, std::int32_t numLogs, DeviceErrors& errors) {
    return TryWriteInt(writer, RunHeaderFieldOffset::NumTuneData, numLogs, errors);
  }
  static bool SaveIsInAcquisition(Writer& writer, bool isInAcq, DeviceErrors& errors) {
    return TryWriteInt(writer, RunHeaderFieldOffset::IsInAcquisition, isInAcq ? 1 : 0, errors);
  }

  // The values below are checked and written in place; the caller keeps its run-header record
  // in step with what was accepted.
  // -1 changes nothing; 0.1 to 1e20 is written at its offset; anything else is refused with
  // "Invalid run time value : " and the value, code -1, nothing written.
  static bool SaveExpectedRunime(Writer& writer, double runTime, DeviceErrors& errors);
  // 0.01 to 100 is written; anything else is refused with "Invalid mass resolution value : ".
  static bool SaveMassResolution(Writer& writer, double halfPeakWidth, DeviceErrors& errors);
  static bool SaveFilterMassPrecision(Writer& writer, std::int32_t precision, DeviceErrors& errors) {
    return TryWriteInt(writer, RunHeaderFieldOffset::FilterMassPrecision, precision, errors);
  }
  // The comments cut to 39 and 63 UTF-16 units (never inside a surrogate pair), each ending in
  // a zero unit in its field; the 208-byte block goes to its offset. Gives the cut texts.
  static bool SaveComment1AndComment2(Writer& writer, std::string_view comment1, std::string_view comment2,
                                      std::string& storedComment1, std::string& storedComment2, DeviceErrors& errors);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
