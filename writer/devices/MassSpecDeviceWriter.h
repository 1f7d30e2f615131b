#pragma once
// The writer of one mass-spectrometer device of a file in acquisition: spectra go straight
// into the raw file behind its preamble; scan index, scan events, trailer scan events and the
// trailer-extra and tune-data headers and records go to temporary streams that the raw-file
// writer stitches in at the end.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/events/IScanEvent.h"
#include "data/events/IScanEvents.h"
#include "data/records/IMassSpecGenericHeaders.h"
#include "data/records/IMassSpecRunHeaderInfo.h"
#include "data/records/IMsInstrumentData.h"
#include "data/spectra/IScanStatisticsAccess.h"
#include "data/spectra/SpectrumPacketType.h"
#include "writer/devices/BaseDeviceWriter.h"
#include "scans/index/ScanIndexStruct.h"
#include "writer/packing/PeakData.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class MassSpecDeviceWriter : public BaseDeviceWriter, public virtual Data::Interfaces::IMassSpecDeviceBinaryWriter {
 public:
  static constexpr const char* ErrorMsgDeviceNotReadyOrDataSaved =
      "Either the device writer is not ready or the data has already been written to the file.";
  static constexpr const char* ErrorMsgDeviceNotReadyOrFileInError =
      "Either the device writer is not ready for acquiring data or the file is in error.";

  MassSpecDeviceWriter(std::int32_t deviceIndex, const std::string& fileName, bool creationFlag,
                       std::int32_t fileRevision, std::int16_t runHeaderRevision, std::uint8_t dataDomain);
  ~MassSpecDeviceWriter() override;

  bool IsPreparedForRun() const override { return BaseDeviceWriter::IsPreparedForRun(); }
  // The device writers' rule: a missing argument is an argument error thrown to the caller;
  // every other failure is recorded (and disables the writer) and answers false. The channel's
  // sending writer answers false even for a missing argument (BinaryConversionMsWriter.h).
  bool PrepareForRun(const Data::Interfaces::IInstrumentDataAccess* instrumentId,
                     const Data::Interfaces::IMassSpecGenericHeaders* headers,
                     const Data::Interfaces::IMassSpecRunHeaderInfo* runHeaderInfo,
                     const Data::Interfaces::IScanEvents* methodScanEvents) override;
  // The same from the channel's bytes; the method scan events are written over the start of
  // their stream as they came, without cutting what lies behind them.
  bool PrepareForRun(std::span<const std::uint8_t> packedInstrumentData,
                     const Data::Interfaces::IPackedMassSpecHeaders* packedHeaders,
                     std::span<const std::uint8_t> packedRunHeaderInfo,
                     std::span<const std::uint8_t> packedMsScanEvents) override;
  bool WriteInstData(const Data::Interfaces::IMsInstrumentData* instData) override;
  bool WriteInstData(std::span<const std::uint8_t> packetBytes, Data::SpectrumPacketType packetType) override;
  // A scan already packed: its packets, its profile-index records (the first ProfileIndexCount
  // records of 28 bytes; fewer bytes are refused) and its trailer event as bytes.
  bool WriteInstData(const Data::Interfaces::IBinaryMsInstrumentData* instData) override;
  bool WriteInstScanIndex(const Data::Interfaces::IScanStatisticsAccess& scanStatistics,
                          const Data::Interfaces::IScanEvent* trailerScanEvent) override;
  bool WriteInstScanIndex(const Data::Interfaces::IScanStatisticsAccess& scanStatistics,
                          std::span<const std::uint8_t> trailerScanEvent) override;
  bool WriteTrailerExtraData(const std::vector<Data::DynamicValue>& values) override;
  bool WriteTrailerExtraData(std::span<const std::uint8_t> packed) override;
  bool WriteTuneData(const std::vector<Data::DynamicValue>& values) override;
  bool WriteTuneData(std::span<const std::uint8_t> packed) override;
  // The logs are the common ones; named here once more because the mass-spectrometer
  // interface lists them too.
  bool WriteErrorLog(float retentionTime, const std::string& errorLog) override {
    return BaseDeviceWriter::WriteErrorLog(retentionTime, errorLog);
  }
  bool WriteStatusLog(float retentionTime, std::span<const std::uint8_t> packedValues) override {
    return BaseDeviceWriter::WriteStatusLog(retentionTime, packedValues);
  }
  bool WriteStatusLog(float retentionTime, const std::vector<Data::DynamicValue>& values) override {
    return BaseDeviceWriter::WriteStatusLog(retentionTime, values);
  }

  // Where the device's packets start in the raw file: the file's length when it attached.
  std::int64_t DataInitialOffset() const noexcept { return dataInitialOffset_; }

  void Dispose() override;

 private:
  using StreamWrite = std::function<bool(std::ostream&, DeviceErrors&)>;
  bool Prepare(const Data::Interfaces::IInstrumentDataAccess& instrumentId,
               const Data::Interfaces::IMassSpecGenericHeaders& headers,
               const Data::Interfaces::IMassSpecRunHeaderInfo& runHeaderInfo, const StreamWrite& methodScanEvents,
               bool cutScanEvents);
  // `trailerScanEvent` is empty when the scan has no trailer event.
  bool WriteScanIndex(const Data::Interfaces::IScanStatisticsAccess& scanStatistics,
                      const StreamWrite& trailerScanEvent);
  bool WriteHeaderRecord(std::span<const std::uint8_t> bytes, bool counted, bool trailer);
  bool WritePackets(std::int32_t packetType, std::span<const std::uint8_t> bytes,
                    const std::optional<std::vector<std::uint8_t>>& profileIndex);

  std::int64_t dataInitialOffset_ = 0;
  std::int32_t highResDataStructSize_ = 16;
  std::int32_t lowResDataStructSize_ = 8;
  PeakData peakData_;
  std::ofstream* scanDataWriter_ = nullptr;
  FileIoStructs::ScanIndex::ScanIndexStruct currentScanIndex_;
  bool disposed_ = false;
  Utilities::Mutex noNamePeakDataMutex_, noNameScanEventsMutex_, noNameTrailerExtraDataMutex_, noNameTuneDataMutex_;
  std::shared_ptr<BufferInfo> peakDataBufferInfo_, scanEventsBufferInfo_, scanIndexBufferInfo_, trailerExtraBufferInfo_,
      trailerExtraHeaderBufferInfo_, trailerScanEventsBufferInfo_, tuneDataBufferInfo_, tuneHeaderBufferInfo_;
  DataModel::DataDescriptors trailerExtraHeader_, tuneHeader_;
  std::int32_t writtenFilterMassPrecision_ = 0, writtenMassResolution_ = 0;
  // Packets were handed over since the last scan-index record: the next record covers them.
  bool dataSinceIndex_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
