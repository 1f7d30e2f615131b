#pragma once
// Where a scan event's (or filter's) source-fragmentation values end and its compensation
// voltages begin. Both voltages share one list, source fragmentation's first; the list itself
// says nothing of the split, so it follows from the two states and value types alone:
//
// - A single value owns one entry, a ramp two, and only while its voltage is on.
// - Per-range (SIM) source fragmentation owns what the compensation voltage's own values
//   leave, those being the list's last entries; its range voltages are the ones written in
//   the mass ranges. Otherwise per-range compensation voltages own what follows source
//   fragmentation's values.
// - A list too short for a single or ramp source fragmentation beside the compensation
//   voltage gives source fragmentation no values, and the compensation voltage reads from the
//   list's start. A single value or ramp that reads past the list's end reads its last entry.
#include <algorithm>
#include <cstddef>

#include "data/events/CompensationVoltageType.h"
#include "data/events/ScanFilterEnums.h"
#include "data/events/SourceFragmentationValueType.h"
#include "data/events/TriState.h"

namespace VelmorPexton::Corvane::Data::Business {

struct VoltageListSplit {
  // One voltage's values: Count of them, from Start.
  struct Part {
    std::size_t Start = 0;
    std::size_t Count = 0;
    // The values belong to the mass ranges, one per range in order.
    bool PerRange = false;
  };

  Part SourceFragmentation;
  Part CompensationVoltage;
  // A single or ramp source fragmentation whose values the list cannot hold.
  bool SourceFragmentationDropped = false;
  std::size_t ListLength = 0;

  // Position in the list of the part's value `i` (below its count; the list is not empty then).
  std::size_t IndexOf(const Part& part, std::size_t i) const noexcept {
    return std::min(part.Start + i, ListLength - 1);
  }

  // The states and types in the public coding (on 0, off 1, any 2; the value types' numbers).
  static VoltageListSplit Of(FilterEnums::TriState sourceFragmentation,
                             FilterEnums::SourceFragmentationValueType sourceFragmentationType,
                             FilterEnums::TriState compensationVoltage,
                             FilterEnums::CompensationVoltageType compensationVoltageType,
                             std::size_t listLength) noexcept {
    return Split(static_cast<int>(sourceFragmentation), static_cast<int>(sourceFragmentationType),
                 static_cast<int>(compensationVoltage), static_cast<int>(compensationVoltageType), listLength);
  }

  // The same from the stored codes, which have the public numbers.
  using Codes = Mirevo::Facade::Constants::ScanFilterEnums;
  static VoltageListSplit Of(Codes::OnOffTypes sourceFragmentation, Codes::VoltageTypes sourceFragmentationType,
                             Codes::OnOffTypes compensationVoltage, Codes::VoltageTypes compensationVoltageType,
                             std::size_t listLength) noexcept {
    return Split(static_cast<int>(sourceFragmentation), static_cast<int>(sourceFragmentationType),
                 static_cast<int>(compensationVoltage), static_cast<int>(compensationVoltageType), listLength);
  }

 private:
  static constexpr int kOn = 0;
  static constexpr int kSingleValue = 1;
  static constexpr int kRamp = 2;
  static constexpr int kSim = 3;

  static std::size_t Own(int state, int type) noexcept {
    if (state != kOn) return 0;
    if (type == kSingleValue) return 1;
    if (type == kRamp) return 2;
    return 0;
  }

  static VoltageListSplit Split(int sfState, int sfType, int cvState, int cvType, std::size_t n) noexcept {
    VoltageListSplit s;
    s.ListLength = n;
    const std::size_t sfOwn = Own(sfState, sfType);
    const std::size_t cvOwn = Own(cvState, cvType);
    s.SourceFragmentation.PerRange = sfState == kOn && sfType == kSim;
    s.CompensationVoltage.PerRange = !s.SourceFragmentation.PerRange && cvState == kOn && cvType == kSim;
    if (n == 0) return s;
    if (s.SourceFragmentation.PerRange) {
      s.SourceFragmentation.Count = n - std::min(n, cvOwn);
      s.CompensationVoltage = {s.SourceFragmentation.Count, cvOwn, false};
      return s;
    }
    const std::size_t cvNeeds = s.CompensationVoltage.PerRange ? 0 : cvOwn;
    if (sfOwn > 0 && n < sfOwn + cvNeeds) {
      s.SourceFragmentationDropped = true;
      s.CompensationVoltage.Count = s.CompensationVoltage.PerRange ? n : cvOwn;
      return s;
    }
    s.SourceFragmentation.Count = sfOwn;
    s.CompensationVoltage.Start = sfOwn;
    s.CompensationVoltage.Count = s.CompensationVoltage.PerRange ? n - sfOwn : cvOwn;
    return s;
  }
};

}  // namespace VelmorPexton::Corvane::Data::Business
