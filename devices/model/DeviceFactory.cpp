/*
 * Picks the device class from the controller entry's virtual device type and constructs it with
 * the caller's arguments; the rest of the loading waits for the device's Initialize.
 */
#include "devices/model/DeviceFactory.h"

#include "devices/ms/MassSpecDevice.h"
#include "devices/uv/UvDevice.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Facade::Constants::VirtualDeviceTypes;

std::shared_ptr<IDevice> DeviceFactory::GetDevice(std::shared_ptr<Readers::IViewCollectionManager> manager,
                                                  const Platform::Guid& loaderId,
                                                  const StructWrappers::VirtualControllerInfo& controllerInfo,
                                                  const std::string& rawFileName, std::int32_t fileRevision,
                                                  bool inAcquisition) {
  // Revisions below 25 count as old: 24 gives true, 25 gives false. MassSpecDevice loads no
  // packets or scan index for such a file unless it is still being acquired.
  const bool oldRev = fileRevision < 25;
  switch (controllerInfo.VirtualDeviceType()) {
    case VirtualDeviceTypes::MsDevice:
      return std::make_shared<MassSpecDevice>(std::move(manager), loaderId, controllerInfo, rawFileName,
                                              fileRevision, inAcquisition, oldRev);
    case VirtualDeviceTypes::MsAnalogDevice:
    case VirtualDeviceTypes::AnalogDevice:
    case VirtualDeviceTypes::PdaDevice:
    case VirtualDeviceTypes::UvDevice:
      return std::make_shared<UvDevice>(std::move(manager), loaderId, controllerInfo, rawFileName, fileRevision,
                                        inAcquisition, oldRev);
    case VirtualDeviceTypes::StatusDevice:
      return std::make_shared<StatusDevice>(std::move(manager), loaderId, controllerInfo, rawFileName,
                                            fileRevision, inAcquisition, oldRev);
    default:
      // A type without a device class yields a null pointer, not an exception, so the caller has
      // to test the result before calling Initialize.
      return nullptr;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
