#pragma once
// One acquisition device of a raw file, as the loader and the raw-file access object see it.
#include <cstdint>
#include <memory>
#include <vector>

#include "container/file/VirtualDeviceTypes.h"
#include "container/logs/ErrorLog.h"
#include "container/logs/StoredStatusLog.h"
#include "devices/records/InstrumentId.h"
#include "devices/records/StoredRunHeader.h"
#include "scans/index/IScanIndex.h"
#include "scans/packets/IPacket.h"
#include "scans/packets/PacketFeatures.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class IDevice {
 public:
  virtual ~IDevice() = default;

  virtual Facade::Constants::VirtualDeviceTypes DeviceType() const = 0;
  virtual std::shared_ptr<ErrorLog> ErrorLogEntries() const = 0;
  virtual std::shared_ptr<InstrumentId> GetInstrumentId() const = 0;
  virtual std::shared_ptr<RunHeader> GetRunHeader() const = 0;
  virtual std::shared_ptr<StatusLog> StatusLogEntries() const = 0;
  // Absolute file position where the device's data end.
  virtual std::int64_t OffsetOfEndOfDevice() const = 0;
  virtual bool InAcquisition() const = 0;
  virtual void SetInAcquisition(bool value) = 0;
  // Finishes loading the device (once, through its container) and returns it.
  virtual std::shared_ptr<IDevice> Initialize() = 0;
  // The scan's index entry; a scan outside the device's range fails with its range text.
  virtual std::shared_ptr<const StructWrappers::Scan::IScanIndex> GetScanIndex(std::int32_t scanNumber) = 0;
  // Minutes.
  virtual double GetRetentionTime(std::int32_t scanNumber) = 0;
  // The decoded packet of a scan; none when the scan's packet type has no decoder that
  // yields one. `channelNumber` selects a UV channel (negative: every channel).
  virtual std::shared_ptr<StructWrappers::Packets::IPacket> GetPacket(
      std::int32_t scanNumber, bool includeReferenceAndExceptionData, std::int32_t channelNumber,
      StructWrappers::Packets::PacketFeatures features) = 0;
  // The segments of a scan's packet with every feature, and their counts (0 and 0 when the
  // scan has no packet).
  virtual std::vector<StructWrappers::Packets::SegmentData> GetSegmentPeaks(std::int32_t scanNumber,
                                                                            bool includeReferenceAndExceptionData,
                                                                            std::int32_t& segmentCount,
                                                                            std::int32_t& peakCount) = 0;
  virtual void Dispose() = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
