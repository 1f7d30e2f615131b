#pragma once
// Turns a public device selection into a controller entry, a device and the run header that
// readers hand out for it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "container/file/VirtualControllerInfo.h"
#include "data/reader/Device.h"
#include "devices/loading/IRawFileLoader.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class RawFileLoaderHelper {
 public:
  static constexpr std::int32_t MaxInstrumentIndex = 64;

  // The position of the instrumentIndex-th (from 1) entry of the device type, or -1.
  static std::int32_t InstrumentIndexToControllerIndex(
      Data::Business::Device deviceType, std::int32_t instrumentIndex,
      const std::vector<StructWrappers::VirtualControllerInfo>& controllers);
  // The entry of the selection, or none; `device` receives the initialised device. A device
  // that fails to initialise is recorded on the loader (when given) and gives none.
  static std::optional<StructWrappers::VirtualControllerInfo> GetVirtualControllerInfo(
      Facade::Interfaces::IRawFileLoader* loader, Data::Business::Device deviceType, std::int32_t instrumentIndex,
      const std::vector<StructWrappers::VirtualControllerInfo>& controllers,
      const std::vector<std::shared_ptr<DataModel::DeviceContainer>>& devices,
      std::shared_ptr<DataModel::IDevice>& device);
  // The device's own run header for a mass spectrometer; a fixed-up copy for any other device.
  static std::shared_ptr<DataModel::RunHeader> GetDeviceRunHeader(std::shared_ptr<IViewCollectionManager> manager,
                                                                  const Platform::Guid& loaderId,
                                                                  const std::shared_ptr<DataModel::IDevice>& device);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
