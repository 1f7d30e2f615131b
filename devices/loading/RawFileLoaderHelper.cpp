/*
 * Maps a request such as the second UV device to a position in the controller list, then to its
 * device and run header. One position indexes both the controller list and the device list, so the
 * two must keep the same order. A selection that matches nothing gives -1 or an empty optional,
 * while a missing run header throws.
 */
#include "devices/loading/RawFileLoaderHelper.h"

#include "base/Exceptions.h"
#include "container/support/TypeConverters.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

using Data::Business::Device;
using Facade::Constants::VirtualDeviceTypes;

std::int32_t RawFileLoaderHelper::InstrumentIndexToControllerIndex(
    Device deviceType, std::int32_t instrumentIndex,
    const std::vector<StructWrappers::VirtualControllerInfo>& controllers) {
  if (controllers.empty()) return -1;
  const auto type = static_cast<std::int32_t>(deviceType);
  // The test for at least 1 comes before the cast to size_t, which a negative index would wrap. A
  // list shorter than the index cannot hold that many matches.
  if (type < 0 || type > 5 || instrumentIndex < 1 || instrumentIndex > MaxInstrumentIndex ||
      controllers.size() < static_cast<std::size_t>(instrumentIndex)) {
    return -1;
  }
  const VirtualDeviceTypes wanted = TypeConverters::ToVirtualDeviceType(deviceType);
  std::int32_t seen = 0;
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    // The counter moves only on a type match: for controllers Ms, Uv, Uv and the second Uv, it
    // reaches 2 at position 2.
    if (controllers[i].VirtualDeviceType() == wanted && ++seen == instrumentIndex) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::optional<StructWrappers::VirtualControllerInfo> RawFileLoaderHelper::GetVirtualControllerInfo(
    Facade::Interfaces::IRawFileLoader* loader, Device deviceType, std::int32_t instrumentIndex,
    const std::vector<StructWrappers::VirtualControllerInfo>& controllers,
    const std::vector<std::shared_ptr<DataModel::DeviceContainer>>& devices,
    std::shared_ptr<DataModel::IDevice>& device) {
  device.reset();
  if (devices.empty()) return std::nullopt;
  try {
    const std::int32_t position = InstrumentIndexToControllerIndex(deviceType, instrumentIndex, controllers);
    if (position < 0) return std::nullopt;
    const auto slot = static_cast<std::size_t>(position);
    // This throw lands in the catch below, so it is recorded on the loader and the caller gets an
    // empty result.
    if (slot >= devices.size()) {
      throw Data::IndexOutOfRangeException("Index was outside the bounds of the array.");
    }
    // An empty slot still returns its controller entry, with `device` left null.
    if (devices[slot]) device = devices[slot]->FullDevice();
    return controllers[slot];
  } catch (const std::exception& failure) {
    device.reset();
    if (loader != nullptr) loader->AppendError(failure);
    return std::nullopt;
  }
}

std::shared_ptr<DataModel::RunHeader> RawFileLoaderHelper::GetDeviceRunHeader(
    std::shared_ptr<IViewCollectionManager> manager, const Platform::Guid& loaderId,
    const std::shared_ptr<DataModel::IDevice>& device) {
  const auto own = device ? device->GetRunHeader() : nullptr;
  if (!own) throw Data::Exception("Null run header returned from Mirevo");
  const VirtualDeviceTypes type = device->DeviceType();
  // A mass spectrometer shares its live header; the edits below go to a copy, leaving the device's
  // own untouched.
  if (type == VirtualDeviceTypes::MsDevice) return own;
  auto copy = std::make_shared<DataModel::RunHeader>(std::move(manager), loaderId);
  copy->Copy(*own);
  if (type == VirtualDeviceTypes::StatusDevice) {
    // A reversed range is replaced by markers: first 1 and last 0 become -1 and -1, while 1 and 1
    // stay.
    if (copy->LastSpectrum() < copy->FirstSpectrum()) {
      copy->SetFirstSpectrum(-1);
      copy->SetLastSpectrum(-1);
    }
    if (copy->LowMass() > copy->HighMass()) {
      copy->SetLowMass(0.0);
      copy->SetHighMass(0.0);
    }
    if (copy->StartTime() > copy->EndTime()) {
      copy->SetStartTime(-1.0);
      copy->SetEndTime(-1.0);
    }
  }
  copy->SetNumTrailerExtra(-1);
  copy->SetNumTuneData(-1);
  return copy;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
