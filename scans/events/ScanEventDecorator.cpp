/*
 * Passes text formatting on to the wrapped event and turns a pair of bit sets into three-state
 * letters and back.
 */
#include "scans/events/ScanEventDecorator.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "platform/Culture.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

using Data::FilterEnums::TriState;

std::string ScanEventDecorator::ToAutoFilterString(const IMirevoScanEvent& event, std::int32_t massPrecision,
                                                   std::int32_t ignored, std::int32_t energyPrecision,
                                                   const Platform::Culture* culture,
                                                   std::string_view listSeparator) const {
  // A null culture is replaced by the current one here, so the wrapped event receives a real
  // pointer.
  const Platform::Culture* use = culture != nullptr ? culture : &Platform::Culture::Current();
  return readerScanEvent_->ToAutoFilterString(event, massPrecision, ignored, energyPrecision, use, listSeparator);
}

TriState ScanEventDecorator::GetLetter(std::int32_t flags, std::int32_t applied, std::int32_t mask) noexcept {
  // Applied is tested first: a flag bit whose letter is not applied has no meaning.
  if ((applied & mask) == 0) return TriState::Any;
  return (flags & mask) != 0 ? TriState::On : TriState::Off;
}

void ScanEventDecorator::SetLetter(std::int32_t& flags, std::int32_t& applied, std::int32_t mask, TriState value) {
  switch (value) {
    case TriState::On:
      flags |= mask;
      applied |= mask;
      return;
    case TriState::Off:
      // Off clears the flag but marks the letter as applied, which is what separates it from Any.
      flags &= ~mask;
      applied |= mask;
      return;
    case TriState::Any:
      // Any clears both bits, so no stale flag remains.
      flags &= ~mask;
      applied &= ~mask;
      return;
  }
  // Reached only by a number cast to TriState; nothing has been changed by then.
  throw Data::ArgumentOutOfRangeException(
      "value", fmt::format("Specified argument was out of the range of valid values. (Parameter 'value')\n"
                           "Actual value was {}.",
                           static_cast<std::int32_t>(value)));
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
