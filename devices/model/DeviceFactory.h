#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "container/file/VirtualControllerInfo.h"
#include "container/io/IViewCollectionManager.h"
#include "devices/model/IDevice.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// Builds the device object of one controller entry.
class DeviceFactory {
 public:
  // MS: a mass-spectrometer device; MS analog, analog, PDA, UV: a UV-type device; status: a
  // status device; any other type: none.
  static std::shared_ptr<IDevice> GetDevice(std::shared_ptr<Readers::IViewCollectionManager> manager,
                                            const Platform::Guid& loaderId,
                                            const StructWrappers::VirtualControllerInfo& controllerInfo,
                                            const std::string& rawFileName, std::int32_t fileRevision,
                                            bool inAcquisition);
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
