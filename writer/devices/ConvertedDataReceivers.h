#pragma once
// The receiving end of the binary-conversion channel: every call of a device writer arrives as
// byte arrays (and a retention or run time), and the receiver answers the flag of the device
// writer it drives. Also the packed forms of a mass-spectrometer scan and of its three headers
// that travel over the channel.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace VelmorPexton::Corvane::Data::Business {
class ScanStatistics;
}  // namespace VelmorPexton::Corvane::Data::Business

namespace VelmorPexton::Corvane::Data::Interfaces {

// A scan already packed, as a mass-spectrometer writer takes it: the trailer event's record,
// the statistics, the packets as stored, and the profile-index records (28 bytes each).
class IBinaryMsInstrumentData {
 public:
  virtual ~IBinaryMsInstrumentData() = default;
  virtual const std::vector<std::uint8_t>& PackedScanEvent() const = 0;
  virtual std::shared_ptr<Business::ScanStatistics> StatisticsData() const = 0;
  virtual const std::vector<std::uint8_t>& ScanData() const = 0;
  virtual std::int32_t ProfileIndexCount() const = 0;
  virtual const std::vector<std::uint8_t>& ProfileData() const = 0;
};

// The same scan as it travels: the statistics still packed (118 bytes).
class IPackedMsInstrumentData {
 public:
  virtual ~IPackedMsInstrumentData() = default;
  virtual const std::vector<std::uint8_t>& PackedScanEvent() const = 0;
  virtual const std::vector<std::uint8_t>& PackedScanStats() const = 0;
  virtual const std::vector<std::uint8_t>& ScanData() const = 0;
  virtual std::int32_t ProfilePaketCount() const = 0;
  virtual const std::vector<std::uint8_t>& ProfileArray() const = 0;
};

// The packed header items of trailer extra, status log and tune data.
class IPackedMassSpecHeaders {
 public:
  virtual ~IPackedMassSpecHeaders() = default;
  virtual const std::vector<std::uint8_t>& TrailerExtraHeader() const = 0;
  virtual void SetTrailerExtraHeader(std::vector<std::uint8_t> value) = 0;
  virtual const std::vector<std::uint8_t>& StatusLogHeader() const = 0;
  virtual void SetStatusLogHeader(std::vector<std::uint8_t> value) = 0;
  virtual const std::vector<std::uint8_t>& TuneHeader() const = 0;
  virtual void SetTuneHeader(std::vector<std::uint8_t> value) = 0;
};

// What every non-scanning device receives.
class IConvertedBaseDataReceiver {
 public:
  virtual ~IConvertedBaseDataReceiver() = default;
  virtual bool ReceiveStatusLog(float retentionTime, std::span<const std::uint8_t> data) = 0;
  virtual bool ReceiveErrorLog(float retentionTime, std::span<const std::uint8_t> data) = 0;
  virtual bool ReceiveInstrumentData(std::span<const std::uint8_t> data) = 0;
  virtual bool ReceiveExpectedRunTime(double runTime) = 0;
  virtual bool ReceiveComments(std::span<const std::uint8_t> data) = 0;
  virtual bool ReceiveStatusLogHeader(std::span<const std::uint8_t> data) = 0;
  // Disposes the device writer behind the receiver.
  virtual void Dispose() = 0;
};

class IConvertedMsDataReceiver {
 public:
  virtual ~IConvertedMsDataReceiver() = default;
  virtual bool ReceivePrepareForRun(std::span<const std::uint8_t> packedInstrumentData,
                                    std::span<const std::uint8_t> packedHeaders,
                                    std::span<const std::uint8_t> packedRunHeaderInfo,
                                    std::span<const std::uint8_t> packedMsScanEvents) = 0;
  // A whole packed scan (count, event, statistics, packets, profile index).
  virtual bool ReceiveInstData(std::span<const std::uint8_t> data) = 0;
  // Packets already in their stored form, with their packet type.
  virtual bool ReceiveInstData(std::span<const std::uint8_t> data, std::int32_t packetType) = 0;
  virtual bool ReceiveStatusLog(float retentionTime, std::span<const std::uint8_t> data) = 0;
  virtual bool ReceiveTrailerExtra(std::span<const std::uint8_t> data) = 0;
  virtual bool ReceiveTuneData(std::span<const std::uint8_t> data) = 0;
  virtual bool ReceiveErrorLog(float retentionTime, std::span<const std::uint8_t> data) = 0;
  virtual bool ReceiveInstScanIndex(std::span<const std::uint8_t> packedStatistics,
                                    std::span<const std::uint8_t> packedEvent) = 0;
  // Disposes the device writer behind the receiver.
  virtual void Dispose() = 0;
};

class IConvertedAnalogDataReceiver : public IConvertedBaseDataReceiver {
 public:
  virtual bool ReceiveAnalogScan(std::span<const std::uint8_t> data) = 0;
};

class IConvertedUvDataReceiver : public IConvertedBaseDataReceiver {
 public:
  virtual bool ReceiveUvScan(std::span<const std::uint8_t> data) = 0;
};

class IConvertedPdaDataReceiver : public IConvertedBaseDataReceiver {
 public:
  virtual bool ReceivePdaScan(std::span<const std::uint8_t> data) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
