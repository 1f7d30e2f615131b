/*
 * Helpers for the bodies that Call runs: fetching the reader and resolving a scan event let their
 * failures propagate to Call's report and fallback, while filter formatting turns a failed
 * ToString into a marker text.
 */
#include "capi/NativeGuard.h"

#include "container/support/Resources.h"
#include "data/events/IScanEvents.h"

namespace VelmorPexton::Corvane::Mirevo::NativeGuard {

Data::Interfaces::IRawDataPlus& Raw(FileState& state) {
  if (!state.RawFile) throw Data::Exception(Resources::ErrorNoOpenRawFile());
  return *state.RawFile;
}

std::shared_ptr<Data::Interfaces::IScanEvent> ResolveScanEvent(Data::Interfaces::IRawDataPlus& raw,
                                                               std::int32_t scanNumber) {
  if (scanNumber > 0) return raw.GetScanEventForScanNumber(scanNumber);
  // 64-bit, so that the lowest 32-bit value still names an entry instead of overflowing.
  const std::int64_t k = -static_cast<std::int64_t>(scanNumber) - 1;
  auto table = raw.ScanEvents();
  // A null event becomes the null-reference failure once EventValue passes it to Require.
  if (!table) return nullptr;
  // For example, -1 gives k = 0 and entry (0, 0); -20006 gives k = 20005 and entry (2, 5).
  return table->GetEvent(static_cast<int>(k / 10000), static_cast<int>(k % 10000));
}

std::string SafeGetFilterString(const std::shared_ptr<Data::Interfaces::IScanFilter>& filter, bool* formatted) {
  // Cleared first, so a null filter and a failed ToString both leave it false.
  if (formatted != nullptr) *formatted = false;
  if (!filter) return std::string();
  try {
    std::string text = filter->ToString();
    if (formatted != nullptr) *formatted = true;
    return text;
  } catch (...) {
    NativeLines::Output("Warning: Filter.ToString() failed: " + NativeLines::Message(std::current_exception()));
    return "FILTER_ERROR";
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::NativeGuard
