#pragma once
#include <cstdint>

#include "container/file/RawFileInfoStruct.h"
#include "container/file/VirtualDeviceTypes.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

// One entry of the controller table: a device's type, its position in the table and the
// absolute file offset of its data.
class VirtualControllerInfo {
 public:
  explicit VirtualControllerInfo(const FileIoStructs::VirtualControllerInfoStruct& entry)
      : offset_(entry.Offset),
        virtualDeviceIndex_(entry.VirtualDeviceIndex),
        virtualDeviceType_(static_cast<Facade::Constants::VirtualDeviceTypes>(entry.VirtualDeviceType)) {}

  std::int64_t Offset() const noexcept { return offset_; }
  std::int32_t VirtualDeviceIndex() const noexcept { return virtualDeviceIndex_; }
  Facade::Constants::VirtualDeviceTypes VirtualDeviceType() const noexcept { return virtualDeviceType_; }

  // Whether the device's data starts inside a file of `fileLength` bytes. The table keeps
  // whatever offset was stored (an old 32-bit offset above 2 GiB reads as negative), so a
  // device checks its own entry when it loads and the other devices of the file still read.
  bool OffsetLiesWithin(std::int64_t fileLength) const noexcept { return offset_ >= 0 && offset_ < fileLength; }
  // ArgumentOutOfRangeException for "Offset" when OffsetLiesWithin(fileLength) is false.
  void CheckOffsetWithin(std::int64_t fileLength) const;

 private:
  std::int64_t offset_;
  std::int32_t virtualDeviceIndex_;
  Facade::Constants::VirtualDeviceTypes virtualDeviceType_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
