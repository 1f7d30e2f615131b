/*
 * Offers read access to what a raw file records about itself and its devices, apart from the class
 * that loads it.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "container/file/VirtualControllerInfo.h"
#include "container/file/VirtualDeviceTypes.h"
#include "platform/LocalDateTime.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

// The raw-file information block: method flag, acquisition state and time, user labels and
// the controller table that locates every device.
class IRawFileInfo {
 public:
  virtual ~IRawFileInfo() = default;

  virtual std::uint32_t BlobSize() const = 0;
  virtual std::int64_t BlobStart() const = 0;
  virtual const std::string& ComputerName() const = 0;
  virtual const std::string& DataFileMapName() const = 0;
  virtual int FileRevision() const = 0;
  virtual bool HasExpMethod() const = 0;
  virtual const std::string& HeaderFileMapName() const = 0;
  virtual bool IsInAcquisition() const = 0;
  virtual std::int64_t MsDataOffset() const = 0;
  // RawFileInfo::UpdateVirtualController sets this index and the controller count to the same
  // number.
  virtual std::int32_t NextAvailableControllerIndex() const = 0;
  virtual std::int32_t NumberOfVirtualControllers() const = 0;
  virtual const Platform::LocalDateTime& TimeStamp() const = 0;
  // The array has five places whatever the file holds, so an unused label is an empty string, not
  // a missing entry.
  virtual const std::array<std::string, 5>& UserLabels() const = 0;
  // RawFileInfo clears and refills its table on each load, so references to its entries must not
  // be kept across one.
  virtual const std::vector<StructWrappers::VirtualControllerInfo>& VirtualControllers() const = 0;
  virtual std::int32_t NumberOfVirtualControllersOfType(Constants::VirtualDeviceTypes type) const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
