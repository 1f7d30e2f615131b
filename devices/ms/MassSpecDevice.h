#pragma once
// The device of a mass-spectrometer controller entry. Its common part is read when it is
// built; the scan index, events and record streams when it is first used.
#include <cstdint>
#include <memory>
#include <string>

#include "data/reader/RawDataDomain.h"
#include "devices/model/DeviceBase.h"
#include "devices/records/RunHeaderStruct.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class MassSpecDevice : public DeviceBase {
 public:
  static constexpr const char* NewerFormatMessage =
      "This mass spectrometer has a newer raw format which the current application cannot decode. An upgraded "
      "application may resolve this";

  MassSpecDevice(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
                 const StructWrappers::VirtualControllerInfo& deviceInfo, std::string rawFileName,
                 std::int32_t fileRevision, bool inAcquisition, bool oldRev);

  std::shared_ptr<IDevice> Initialize() override;
  double GetRetentionTime(std::int32_t scanNumber) override;
  void Dispose() override;

  Data::Business::RawDataDomain DataDomain() const noexcept { return dataDomain_; }
  // First <= scan <= Last of the device's own run-header copy.
  bool ScanNumberIsValid(std::int32_t scanNumber) const noexcept;
  // scan - First, or an index-out-of-range failure with the range text.
  std::int32_t GetValidIndexIntoScanIndices(std::int32_t scanNumber) const;
  // Packets lie between PacketPos and StatusLogPos; 0 when that cannot be computed.
  std::int64_t CalculatePacketLength() const noexcept;
  // Fails when a collection read a number of records other than the header counts.
  static void ValidateCount(std::int32_t expected, std::int32_t read, const std::string& name);

 private:
  [[noreturn]] void ThrowScanNumberRangeException() const;

  bool disposed_ = false;
  Data::Business::RawDataDomain dataDomain_ = Data::Business::RawDataDomain::Legacy;
  FileIoStructs::RunHeaderStruct runHeaderStruct_;
  bool inAcquisition_;
  bool oldRev_;
  std::string rawFileName_;
  std::int32_t scanIndexCount_ = 0;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> packetViewer_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
