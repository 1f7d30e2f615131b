#pragma once
// Writes the one-line filter text of a scan event or filter from its internal view.
#include <cstdint>
#include <string>
#include <string_view>

#include "scans/events/IMirevoScanEvent.h"

namespace VelmorPexton::Platform {
class Culture;
}

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

class FilterStringFormatter {
 public:
  FilterStringFormatter() = delete;

  // The filter text of `source`. Masses take `massPrecision` decimals, or
  // `defaultMassDecimals` when it is below 0; energies take `energyPrecision` decimals, or two
  // when it is below 0. A null culture is the current culture; an empty list separator is ",".
  // Numbers are fixed-point without grouping, with the culture's decimal separator and minus
  // sign, rounded from the exact binary value (a tie such as 0.125 to two decimals rounds
  // away from zero, to 0.13). Letter flags are written with their "!" forms only for a filter-form source (a
  // scan-event decorator), which constrains letters through its applied sets.
  static std::string Format(const IMirevoScanEvent& source, std::int32_t defaultMassDecimals,
                            std::int32_t massPrecision, std::int32_t energyPrecision,
                            const Platform::Culture* culture, std::string_view listSeparator);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
