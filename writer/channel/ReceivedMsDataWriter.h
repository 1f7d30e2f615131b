#pragma once
// The receiving end of the channel for a mass spectrometer: it creates a new device of the raw
// file being acquired and turns every byte array that arrives back into the call of its
// device writer. Unpacking failures pass to the caller as argument errors; a call the device
// writer refuses answers false.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "writer/devices/ConvertedDataReceivers.h"
#include "writer/devices/DeviceWriterInterfaces.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class ReceivedMsDataWriter : public Data::Interfaces::IConvertedMsDataReceiver {
 public:
  // `rawFileName` as the raw-file writer reports it (RawFileName).
  explicit ReceivedMsDataWriter(const std::string& rawFileName);
  ~ReceivedMsDataWriter() override;
  ReceivedMsDataWriter(const ReceivedMsDataWriter&) = delete;
  ReceivedMsDataWriter& operator=(const ReceivedMsDataWriter&) = delete;

  bool ReceivePrepareForRun(std::span<const std::uint8_t> packedInstrumentData,
                            std::span<const std::uint8_t> packedHeaders,
                            std::span<const std::uint8_t> packedRunHeaderInfo,
                            std::span<const std::uint8_t> packedMsScanEvents) override;
  bool ReceiveInstData(std::span<const std::uint8_t> data) override;
  bool ReceiveInstData(std::span<const std::uint8_t> data, std::int32_t packetType) override;
  bool ReceiveStatusLog(float retentionTime, std::span<const std::uint8_t> data) override;
  bool ReceiveTrailerExtra(std::span<const std::uint8_t> data) override;
  bool ReceiveTuneData(std::span<const std::uint8_t> data) override;
  bool ReceiveErrorLog(float retentionTime, std::span<const std::uint8_t> data) override;
  bool ReceiveInstScanIndex(std::span<const std::uint8_t> packedStatistics,
                            std::span<const std::uint8_t> packedEvent) override;
  void Dispose() override;

 private:
  std::unique_ptr<Data::Interfaces::IMassSpecDeviceBinaryWriter> writer_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
