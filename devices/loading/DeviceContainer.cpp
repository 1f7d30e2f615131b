/*
 * Initialises a device under a lock on first request and keeps the result or the failure for later
 * callers.
 */
#include "devices/loading/DeviceContainer.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

std::shared_ptr<IDevice> DeviceContainer::FullDevice() {
  std::lock_guard<std::mutex> guard(lock_);
  if (!computed_) {
    // Set before the attempt, so a failed one is not repeated.
    computed_ = true;
    if (partialDevice_) {
      try {
        fullDevice_ = partialDevice_->Initialize();
      } catch (...) {
        failure_ = std::current_exception();
      }
    }
  }
  if (failure_) std::rethrow_exception(failure_);
  return fullDevice_;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
