#include "devices/uv/UvDevice.h"

#include <fmt/format.h>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Facade::Constants::AbsorbanceUnits;
using Facade::Constants::VirtualDeviceTypes;

UvDevice::UvDevice(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
                   const StructWrappers::VirtualControllerInfo& deviceInfo, std::string rawFileName,
                   std::int32_t fileRevision, bool inAcquisition, bool oldRev)
    : DeviceBase(std::move(manager), loaderId, deviceInfo, rawFileName, fileRevision, inAcquisition, oldRev),
      isInAcquisition_(inAcquisition),
      oldRev_(oldRev),
      rawFileName_(std::move(rawFileName)) {}

std::shared_ptr<IDevice> UvDevice::Initialize() {
  BaseDataInitialization();
  if (!oldRev_) {
    uvPacketViewer_ = OpenViewAt(GetRunHeader()->PacketPos(), "UV packet data");
    Load(RawDataViewer(), OffsetOfTheEndOfDeviceCommonInfo(), FileRevision());
  }
  return shared_from_this();
}

std::int64_t UvDevice::Load(const std::shared_ptr<const Facade::Interfaces::IMemoryReader>& reader,
                            std::int64_t offset, std::int32_t fileRevision) {
  if (!reader) throw Data::ArgumentNullException("reader");
  const auto header = GetRunHeader();
  std::int64_t start = header->SpectrumPos() - reader->InitialOffset();
  if (header->NumSpectra() == 0 && header->SpectrumPos() == 0) start = OffsetOfTheEndOfDeviceCommonInfo();
  auto indices = std::make_shared<StructWrappers::Scan::UvScanIndices>(Manager(), header->NumSpectra());
  start += indices->Load(*reader, start, fileRevision);
  if (scanIndices_) scanIndices_->Dispose();
  scanIndices_ = std::move(indices);
  if (header->NumSpectra() > 0) FixUpAbsorbanceUnit();
  SetOffsetOfEndOfDevice(start + reader->InitialOffset());
  return start - offset;
}

std::shared_ptr<StructWrappers::Scan::UvScanIndex> UvDevice::GetUvIndex(std::int32_t scanNumber) const {
  return scanIndices_->Item(GetValidIndexIntoScanIndices(scanNumber));
}

double UvDevice::GetRetentionTime(std::int32_t scanNumber) { return GetUvIndex(scanNumber)->StartTime(); }

std::int32_t UvDevice::GetValidIndexIntoScanIndices(std::int32_t scanNumber) const {
  const auto header = GetRunHeader();
  const std::int32_t first = header ? header->FirstSpectrum() : 0;
  const std::int32_t last = header ? header->LastSpectrum() : 0;
  const std::int64_t position = static_cast<std::int64_t>(scanNumber) - first;
  if (scanNumber < first || scanNumber > last || position >= ScanIndexCount()) {
    throw Data::Exception(fmt::format("The scan nummber must be >= {0} and <= {1}.", first, last));
  }
  return static_cast<std::int32_t>(position);
}

AbsorbanceUnits UvDevice::FixedAbsorbanceUnit(VirtualDeviceTypes deviceType, AbsorbanceUnits unit,
                                              const std::string& model, const std::string& softwareVersion,
                                              std::int16_t runHeaderRevision, bool& scaleFix) {
  if (unit != AbsorbanceUnits::Unknown) return unit;
  const auto startsWith = [&](const char* prefix) { return model.rfind(prefix, 0) == 0; };
  if (deviceType == VirtualDeviceTypes::MsAnalogDevice || deviceType == VirtualDeviceTypes::AnalogDevice ||
      deviceType == VirtualDeviceTypes::UvDevice) {
    if (model == "LX4410") return AbsorbanceUnits::Au;
    if (startsWith("HP")) return AbsorbanceUnits::Au;
    if (startsWith("TolmundPDA")) return AbsorbanceUnits::MicroAu;
    if (runHeaderRevision > 0) return AbsorbanceUnits::MicroAu;
    if (softwareVersion == "99" || softwareVersion.empty()) return AbsorbanceUnits::MilliAu;
    return AbsorbanceUnits::MicroAu;
  }
  if (startsWith("HP")) return AbsorbanceUnits::Au;
  if (startsWith("TolmundPDA")) return AbsorbanceUnits::MilliAu;
  if (runHeaderRevision == 0 && softwareVersion == "99") {
    scaleFix = true;
    return AbsorbanceUnits::MilliAu;
  }
  if (deviceType == VirtualDeviceTypes::PdaDevice) return AbsorbanceUnits::Au;
  return AbsorbanceUnits::OtherUnits;
}

double UvDevice::ChannelScaleFactor(AbsorbanceUnits unit) {
  switch (unit) {
    case AbsorbanceUnits::Au:
      return 1000000.0;
    case AbsorbanceUnits::MilliAu:
      return 1000.0;
    default:
      return 1.0;
  }
}

double UvDevice::PdaScale(AbsorbanceUnits unit, double auScale, bool scaleFix) {
  double scale = scaleFix ? 1.0 : auScale;
  if (!(scale > 0.0)) scale = 1.0;
  switch (unit) {
    case AbsorbanceUnits::Au:
    case AbsorbanceUnits::OtherAu:
    case AbsorbanceUnits::OtherUnits:
      return scale * 0.000001;
    case AbsorbanceUnits::MilliAu:
    case AbsorbanceUnits::MilliUnits:
      return scale * 0.001;
    default:
      return scale;
  }
}

void UvDevice::FixUpAbsorbanceUnit() {
  const auto identity = GetInstrumentId();
  const auto header = GetRunHeader();
  if (!identity || !header) return;
  identity->SetAbsorbanceUnit(FixedAbsorbanceUnit(DeviceType(), identity->AbsorbanceUnit(), identity->Model(),
                                                  identity->SoftwareVersion(), header->Revision(), hwtPckDadFix_));
}

void UvDevice::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (scanIndices_) scanIndices_->Dispose();
  if (Manager()) CloseView(uvPacketViewer_, *Manager());
  DeviceBase::Dispose();
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
