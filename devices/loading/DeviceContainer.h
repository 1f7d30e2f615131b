#pragma once
// One device of a loader's list: the device as built for its controller entry, and the same
// device once initialised, which happens on first use, exactly once.
#include <exception>
#include <memory>
#include <mutex>

#include "devices/model/IDevice.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class DeviceContainer {
 public:
  explicit DeviceContainer(std::shared_ptr<IDevice> partialDevice) : partialDevice_(std::move(partialDevice)) {}

  // None for a controller entry of no known type.
  const std::shared_ptr<IDevice>& PartialDevice() const noexcept { return partialDevice_; }
  // The initialised device (none for an empty slot). Concurrent first callers wait for the
  // one initialisation; a failure of it is kept and raised again on every later call.
  std::shared_ptr<IDevice> FullDevice();

 private:
  std::shared_ptr<IDevice> partialDevice_;
  std::mutex lock_;
  bool computed_ = false;
  std::shared_ptr<IDevice> fullDevice_;
  std::exception_ptr failure_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
