#pragma once
// Minimal form of the scan-event wrapper used for filter matching: only the wrapped event,
// which the simple-scan carriers hand out. The full type (preparation, filter tests) replaces it.
#include <cstdint>
#include <memory>
#include <utility>

#include "data/events/IScanEvent.h"

namespace VelmorPexton::Corvane::Data::Business {

class ScanEventHelper {
 public:
  ScanEventHelper(std::shared_ptr<Interfaces::IScanEvent> scanEvent, std::int32_t scanTypeIndex)
      : scanEvent_(std::move(scanEvent)), scanTypeIndex_(scanTypeIndex) {}

  const std::shared_ptr<Interfaces::IScanEvent>& ScanEvent() const { return scanEvent_; }
  std::int32_t ScanTypeIndex() const { return scanTypeIndex_; }

 private:
  std::shared_ptr<Interfaces::IScanEvent> scanEvent_;
  std::int32_t scanTypeIndex_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
