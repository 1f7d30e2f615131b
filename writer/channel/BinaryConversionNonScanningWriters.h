#pragma once
// The sending ends of the channel for the non-scanning detectors (analog, UV, photodiode
// array): the operations of their device writers, each call's arguments packed into byte
// arrays and handed to a receiver.
//
// The log calls are refused until the comments, the expected run time, the instrument
// identity and the status-log header have all been sent; the preparatory and scan calls are
// always sent. Every call answers the receiver's flag; packing failures go to the caller.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/records/DataDescriptors.h"
#include "writer/channel/ChannelFileError.h"
#include "writer/devices/ConvertedDataReceivers.h"
#include "writer/devices/DeviceWriterInterfaces.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

// Fails as the mass-spectrometer sending writer does (see BinaryConversionMsWriter.h): a refused
// log call answers false with the refusal in ErrorMessage and HasError as it was; packing and
// receiver failures of every operation reach the caller.
class BinaryConversionNonScanningWriter : public virtual Data::Interfaces::IBaseDeviceWriter, public ChannelFileError {
 public:
  static constexpr const char* ErrorMsgNotPrepared =
      "Cannot log data before sending expected run time, instrument info and comments";

  BinaryConversionNonScanningWriter() = default;
  ~BinaryConversionNonScanningWriter() override;
  BinaryConversionNonScanningWriter(const BinaryConversionNonScanningWriter&) = delete;
  BinaryConversionNonScanningWriter& operator=(const BinaryConversionNonScanningWriter&) = delete;

  // True once comments, expected run time, identity and status-log header have been sent.
  bool IsPreparedForRun() const {
    return commentsReceived_ && expectedRunTimeReceived_ && instrumentInfoReceived_ && statusLogHeaderReceived_;
  }

  bool WriteInstComments(const std::string& comment1, const std::string& comment2) override;
  bool WriteInstExpectedRunTime(double runTime) override;
  bool WriteInstrumentInfo(const Data::Interfaces::IInstrumentDataAccess& instId) override;
  // Keeps the descriptors made from the items for the value form of WriteStatusLog.
  bool WriteStatusLogHeader(const Data::Interfaces::HeaderItemList& headerItems) override;
  bool WriteErrorLog(float retentionTime, const std::string& errorLog) override;
  bool WriteStatusLog(float retentionTime, Data::Interfaces::ByteSpan packedValues) override;
  bool WriteStatusLog(float retentionTime, const std::vector<Data::DynamicValue>& values) override;
  // Disposes the receiver (once).
  void Dispose() override;

  const std::shared_ptr<Data::Interfaces::IConvertedBaseDataReceiver>& Receiver() const { return receiver_; }
  void SetReceiver(std::shared_ptr<Data::Interfaces::IConvertedBaseDataReceiver> value) {
    receiver_ = std::move(value);
  }

 protected:
  // The receiver; an invalid-operation error when none is set.
  Data::Interfaces::IConvertedBaseDataReceiver& Target() const;

 private:
  bool Prepared();

  DataModel::DataDescriptors statusLogDescriptors_;
  bool statusLogHeaderReceived_ = false;
  std::shared_ptr<Data::Interfaces::IConvertedBaseDataReceiver> receiver_;
  bool commentsReceived_ = false;
  bool expectedRunTimeReceived_ = false;
  bool instrumentInfoReceived_ = false;
  bool disposed_ = false;
};

class BinaryConversionAnalogWriter : public BinaryConversionNonScanningWriter,
                                     public Data::Interfaces::IAnalogDeviceWriter {
 public:
  // A missing receiver is an argument-null error ("receiver").
  explicit BinaryConversionAnalogWriter(std::shared_ptr<Data::Interfaces::IConvertedAnalogDataReceiver> receiver);
  // Start time, TIC and channel count, then the values.
  bool WriteInstData(const std::vector<double>* instData,
                     const Data::Interfaces::IAnalogScanIndex* instDataIndex) override;
  const std::shared_ptr<Data::Interfaces::IConvertedAnalogDataReceiver>& AnalogDataReceiver() const {
    return analogDataReceiver_;
  }

 private:
  std::shared_ptr<Data::Interfaces::IConvertedAnalogDataReceiver> analogDataReceiver_;
};

class BinaryConversionUvWriter : public BinaryConversionNonScanningWriter, public Data::Interfaces::IUvDeviceWriter {
 public:
  explicit BinaryConversionUvWriter(std::shared_ptr<Data::Interfaces::IConvertedUvDataReceiver> receiver);
  // Start time, TIC, channel count, frequency and the uniform-time flag, then the values.
  bool WriteInstData(const std::vector<double>* instData, const Data::Interfaces::IUvScanIndex* instDataIndex) override;
  const std::shared_ptr<Data::Interfaces::IConvertedUvDataReceiver>& UvDataReceiver() const { return uvDataReceiver_; }

 private:
  std::shared_ptr<Data::Interfaces::IConvertedUvDataReceiver> uvDataReceiver_;
};

class BinaryConversionPdaWriter : public BinaryConversionNonScanningWriter, public Data::Interfaces::IPdaDeviceWriter {
 public:
  explicit BinaryConversionPdaWriter(std::shared_ptr<Data::Interfaces::IConvertedPdaDataReceiver> receiver);
  // Start time, TIC, long and short wavelength, wavelength step and absorbance scale, then
  // the values.
  bool WriteInstData(const std::vector<double>* instData,
                     const Data::Interfaces::IPdaScanIndex* instDataIndex) override;
  const std::shared_ptr<Data::Interfaces::IConvertedPdaDataReceiver>& PdaDataReceiver() const {
    return pdaDataReceiver_;
  }

 private:
  std::shared_ptr<Data::Interfaces::IConvertedPdaDataReceiver> pdaDataReceiver_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
