#pragma once
// The sending end of the channel for a mass spectrometer: the operations of a device writer,
// each call's arguments packed into byte arrays and handed to a receiver, which writes them
// into a raw file (in this process, or wherever the caller carries the bytes).
//
// Log, scan and record calls are refused until a preparation has succeeded. The preparation
// never lets a failure out: it answers false with the reason in ErrorMessage. The other calls
// let packing failures out to the caller and answer the receiver's flag.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "writer/channel/ChannelFileError.h"
#include "writer/channel/MassSpecGenericHeadersData.h"
#include "writer/devices/ConvertedDataReceivers.h"
#include "writer/devices/DeviceWriterInterfaces.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

// How the sending writers fail differs from the device writers' rule on purpose, and both
// sending writers keep it alike: PrepareForRun lets nothing out (a missing argument, a packing
// failure or the receiver's failure sets ErrorMessage and HasError and answers false), while
// every other operation lets packing and receiver failures out to its caller. A call refused
// before the preparation answers false with the refusal in ErrorMessage and leaves HasError as
// it was: nothing failed, the call came too early.
class BinaryConversionMsWriter : public Data::Interfaces::IMassSpecDeviceWriter, public ChannelFileError {
 public:
  static constexpr const char* ErrorMsgNotPrepared = "Cannot log data before prepare for run";

  // A missing receiver is an argument-null error ("receiver").
  explicit BinaryConversionMsWriter(std::shared_ptr<Data::Interfaces::IConvertedMsDataReceiver> receiver);
  ~BinaryConversionMsWriter() override;
  BinaryConversionMsWriter(const BinaryConversionMsWriter&) = delete;
  BinaryConversionMsWriter& operator=(const BinaryConversionMsWriter&) = delete;

  bool IsPreparedForRun() const override { return isPreparedForRun_; }
  // Sends the identity, the joined header triple, the run-header information and the method
  // scan events; true once the receiver has returned, whatever it answered.
  bool PrepareForRun(const Data::Interfaces::IInstrumentDataAccess* instrumentId,
                     const Data::Interfaces::IMassSpecGenericHeaders* headers,
                     const Data::Interfaces::IMassSpecRunHeaderInfo* runHeaderInfo,
                     const Data::Interfaces::IScanEvents* methodScanEvents) override;
  bool WriteErrorLog(float retentionTime, const std::string& errorLog) override;
  bool WriteStatusLog(float retentionTime, Data::Interfaces::ByteSpan packedValues) override;
  // Values become a record through the status-log header of the preparation.
  bool WriteStatusLog(float retentionTime, const std::vector<Data::DynamicValue>& values) override;
  bool WriteTrailerExtraData(const std::vector<Data::DynamicValue>& values) override;
  bool WriteTrailerExtraData(Data::Interfaces::ByteSpan packedValues) override;
  bool WriteTuneData(const std::vector<Data::DynamicValue>& values) override;
  bool WriteTuneData(Data::Interfaces::ByteSpan packedValues) override;
  bool WriteInstData(const Data::Interfaces::IMsInstrumentData* instData) override;
  bool WriteInstData(Data::Interfaces::ByteSpan packetBytes, Data::SpectrumPacketType packetType) override;
  // A missing trailer event is sent as an empty array.
  bool WriteInstScanIndex(const Data::Interfaces::IScanStatisticsAccess& scanStatistics,
                          const Data::Interfaces::IScanEvent* trailerScanEvent) override;
  // Disposes the receiver (once).
  void Dispose() override;

  const std::shared_ptr<Data::Interfaces::IConvertedMsDataReceiver>& Receiver() const { return receiver_; }

 private:
  // False, with the refusal in ErrorMessage, before a preparation has succeeded.
  bool Prepared();

  MassSpecGenericHeadersData logHeaders_;
  bool isPreparedForRun_ = false;
  std::shared_ptr<Data::Interfaces::IConvertedMsDataReceiver> receiver_;
  bool disposed_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
