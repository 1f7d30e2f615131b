#pragma once
// The counts and flags of a device's shared run header of a file in acquisition, each written
// in place at its offset.
#include <cstdint>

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
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
