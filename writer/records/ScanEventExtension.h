#pragma once
// A scan event written as the trailer-scan-event and method-scan-event readers read it: the
// event information, the reactions, the mass ranges, calibrators, source-fragmentation values
// and ranges, and the name.
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "container/support/DeviceErrors.h"
#include "data/events/IScanEvent.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class ScanEventExtension {
 public:
  // The whole event, flushed; a missing event, like any failure, goes to `errors` and gives false.
  static bool SaveScanEvent(const Data::Interfaces::IScanEvent* scanEvent, std::ostream& writer, DeviceErrors& errors);
  // The event-information record alone.
  static std::vector<std::uint8_t> CreateBytesFromEvent(const Data::Interfaces::IScanEvent& scanEvent);
  // The int32 count, then each range's low and high as doubles.
  static void WriteMassRanges(const std::function<Data::Business::Range(int)>& getRange, std::ostream& writer,
                              int numRanges);
  // The int32 count, then each value as a double.
  static void WriteDoubles(const std::function<double(int)>& getValue, std::ostream& writer, int numValues);
  // The stored activation word of a reaction.
  static std::uint32_t ActivationWord(const Data::Business::IReaction& reaction);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
