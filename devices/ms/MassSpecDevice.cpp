#include "devices/ms/MassSpecDevice.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "data/core/BusinessExceptions.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

MassSpecDevice::MassSpecDevice(std::shared_ptr<Readers::IViewCollectionManager> manager,
                               const Platform::Guid& loaderId,
                               const StructWrappers::VirtualControllerInfo& deviceInfo, std::string rawFileName,
                               std::int32_t fileRevision, bool inAcquisition, bool oldRev)
    : DeviceBase(std::move(manager), loaderId, deviceInfo, rawFileName, fileRevision, inAcquisition, oldRev),
      inAcquisition_(inAcquisition),
      oldRev_(oldRev),
      rawFileName_(std::move(rawFileName)) {
  BaseDataInitialization();
  dataDomain_ = GetRunHeader()->DeviceDataDomain();
  runHeaderStruct_ = GetRunHeader()->RunHeaderStruct();
  if (fileRevision > 65 && runHeaderStruct_.Revision >= 25) {
    throw Data::Business::NewerFileFormatException(NewerFormatMessage);
  }
}

std::shared_ptr<IDevice> MassSpecDevice::Initialize() {
  // The scan-event table, trailer-extra and tune-data streams and the scan index come with
  // the scan-index and scan-event readers.
  throw Data::NotImplementedException("The scan index of a mass-spectrometer device is not read yet.");
}

bool MassSpecDevice::ScanNumberIsValid(std::int32_t scanNumber) const noexcept {
  return scanNumber >= runHeaderStruct_.FirstSpectrum && scanNumber <= runHeaderStruct_.LastSpectrum;
}

std::int32_t MassSpecDevice::GetValidIndexIntoScanIndices(std::int32_t scanNumber) const {
  const std::int64_t position = static_cast<std::int64_t>(scanNumber) - runHeaderStruct_.FirstSpectrum;
  if (!ScanNumberIsValid(scanNumber) || position >= scanIndexCount_) ThrowScanNumberRangeException();
  return static_cast<std::int32_t>(position);
}

void MassSpecDevice::ThrowScanNumberRangeException() const {
  throw Data::IndexOutOfRangeException(fmt::format("The scan number must be >= {0} and <= {1}.",
                                                   runHeaderStruct_.FirstSpectrum, runHeaderStruct_.LastSpectrum));
}

double MassSpecDevice::GetRetentionTime(std::int32_t scanNumber) {
  (void)GetValidIndexIntoScanIndices(scanNumber);
  throw Data::NotImplementedException("The scan index of a mass-spectrometer device is not read yet.");
}

std::int64_t MassSpecDevice::CalculatePacketLength() const noexcept {
  const std::int64_t packets = runHeaderStruct_.PacketPos;
  const std::int64_t statusLog = runHeaderStruct_.StatusLogPos;
  return packets < statusLog ? statusLog - packets : 0;
}

void MassSpecDevice::ValidateCount(std::int32_t expected, std::int32_t read, const std::string& name) {
  if (read != expected) {
    throw Data::Exception(fmt::format(
        "The number of {0} records read ({1}) does not match the number of {0} items recorded in the header({2}).",
        name, read, expected));
  }
}

void MassSpecDevice::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (Manager()) CloseView(packetViewer_, *Manager());
  DeviceBase::Dispose();
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
