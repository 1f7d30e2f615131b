#pragma once
// The device of every UV-type controller entry (UV, photodiode array, analog, MS analog) and
// the base of the status device.
#include <cstdint>
#include <memory>
#include <string>

#include "devices/model/DeviceBase.h"
#include "scans/index/UvScanIndices.h"
#include "scans/packets/IPacket.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class UvDevice : public DeviceBase {
 public:
  UvDevice(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
           const StructWrappers::VirtualControllerInfo& deviceInfo, std::string rawFileName, std::int32_t fileRevision,
           bool inAcquisition, bool oldRev);

  std::shared_ptr<IDevice> Initialize() override;
  // Reads the UV scan index (at the run header's SpectPos, relative to the reader); returns
  // the bytes from `offset` to the end of the index.
  std::int64_t Load(const std::shared_ptr<const Facade::Interfaces::IMemoryReader>& reader, std::int64_t offset,
                    std::int32_t fileRevision);
  // A fresh copy of the scan's index entry.
  std::shared_ptr<StructWrappers::Scan::UvScanIndex> GetUvIndex(std::int32_t scanNumber) const;
  std::shared_ptr<const StructWrappers::Scan::IScanIndex> GetScanIndex(std::int32_t scanNumber) override {
    return GetUvIndex(scanNumber);
  }
  double GetRetentionTime(std::int32_t scanNumber) override;
  // The flag and the features do not apply to detector packets.
  std::shared_ptr<StructWrappers::Packets::IPacket> GetPacket(
      std::int32_t scanNumber, bool includeReferenceAndExceptionData, std::int32_t channelNumber,
      StructWrappers::Packets::PacketFeatures features) override;
  // A channel (8, 12) or analog (13) packet of a scan, in micro-absorbance units for Au and
  // MilliAu detectors, whose `index` total then becomes the mean of the packet's channels in
  // that unit; a channel beyond the scan's channels gives an empty packet.
  std::shared_ptr<StructWrappers::Packets::IPacket> GetChannelPacket(
      const std::shared_ptr<StructWrappers::Scan::UvScanIndex>& index, std::int32_t channelNumber) const;
  // Re-reads the run header, the peak data and the UV scan index of a file in acquisition; a
  // stream shorter than its count keeps the scans the device had (false).
  bool RefreshViewOfFile() override;
  void Dispose() override;

  // The position of a scan in the scan index; fails with the range text outside the run
  // header's scan range or beyond the index.
  std::int32_t GetValidIndexIntoScanIndices(std::int32_t scanNumber) const;

  // Settles an unknown absorbance unit from the instrument's model and software version and
  // the run header's revision; a stored unit is kept. `scaleFix` is set when photodiode-array
  // scales must be taken as 1.
  static Facade::Constants::AbsorbanceUnits FixedAbsorbanceUnit(Facade::Constants::VirtualDeviceTypes deviceType,
                                                                Facade::Constants::AbsorbanceUnits unit,
                                                                const std::string& model,
                                                                const std::string& softwareVersion,
                                                                std::int16_t runHeaderRevision, bool& scaleFix);
  // Factor that brings channel intensities to micro-absorbance units: Au 1e6, MilliAu 1e3.
  static double ChannelScaleFactor(Facade::Constants::AbsorbanceUnits unit);
  // Divisor of photodiode-array intensities for a stored scale (0 or less counts as 1).
  static double PdaScale(Facade::Constants::AbsorbanceUnits unit, double auScale, bool scaleFix);

  // Installed by the conversion of older single-file layouts.
  void SetUvPacketViewer(std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> value) {
    uvPacketViewer_ = std::move(value);
  }

  bool HwtPckDadFix() const noexcept { return hwtPckDadFix_; }
  std::int32_t ScanIndexCount() const noexcept { return scanIndices_ ? scanIndices_->Count() : 0; }

 protected:
  // Applies the absorbance-unit fix-up to this device's identity.
  void FixUpAbsorbanceUnit();

 private:
  std::shared_ptr<StructWrappers::Packets::IPacket> GetPdaPacket(
      const std::shared_ptr<StructWrappers::Scan::UvScanIndex>& index) const;
  Facade::Constants::AbsorbanceUnits Unit() const;

 private:
  // Read once files in acquisition are read; kept from the constructor until then.
  [[maybe_unused]] bool isInAcquisition_;
  bool oldRev_;
  std::string rawFileName_;
  bool disposed_ = false;
  bool hwtPckDadFix_ = false;
  std::shared_ptr<StructWrappers::Scan::UvScanIndices> scanIndices_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> uvPacketViewer_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> acqDataViewer_;
  std::shared_ptr<Writers::BufferInfo> peakDataBufferInfo_, scanIndexBufferInfo_;
};

// The device of a status controller entry: a UV-type device with nothing of its own.
class StatusDevice : public UvDevice {
 public:
  using UvDevice::UvDevice;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
