#pragma once
// The receiving ends of the channel for the non-scanning detectors (analog, UV, photodiode
// array): each creates a new device of the raw file being acquired and turns the byte arrays
// that arrive back into the calls of its device writer. Unpacking failures pass to the caller
// as argument errors; a call the device writer refuses answers false.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/reader/Device.h"
#include "data/reader/RawDataDomain.h"
#include "writer/devices/ConvertedDataReceivers.h"
#include "writer/devices/DeviceWriterInterfaces.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

// A scan packet of a non-scanning device: its fixed header, then the values as doubles.
struct ReceivedScanPacket {
  // Requires at least 8 bytes, the whole header and a value part of whole doubles; an
  // argument error ("data") otherwise.
  ReceivedScanPacket(std::span<const std::uint8_t> data, std::size_t headerSize);

  std::span<const std::uint8_t> bytes;
  std::vector<double> values;
};

// The calls that every non-scanning device receives.
template <class Receiver, class Writer>
class ReceivedNonScanningDataWriter : public Receiver {
 public:
  ~ReceivedNonScanningDataWriter() override { ReceivedNonScanningDataWriter::Dispose(); }
  ReceivedNonScanningDataWriter(const ReceivedNonScanningDataWriter&) = delete;
  ReceivedNonScanningDataWriter& operator=(const ReceivedNonScanningDataWriter&) = delete;

  bool ReceiveComments(std::span<const std::uint8_t> data) override;
  bool ReceiveErrorLog(float retentionTime, std::span<const std::uint8_t> data) override;
  bool ReceiveExpectedRunTime(double runTime) override { return writer_->WriteInstExpectedRunTime(runTime); }
  bool ReceiveInstrumentData(std::span<const std::uint8_t> data) override;
  bool ReceiveStatusLog(float retentionTime, std::span<const std::uint8_t> data) override {
    return writer_->WriteStatusLog(retentionTime, data);
  }
  bool ReceiveStatusLogHeader(std::span<const std::uint8_t> data) override;
  void Dispose() override {
    if (writer_) writer_->Dispose();
  }

 protected:
  explicit ReceivedNonScanningDataWriter(std::unique_ptr<Writer> writer) : writer_(std::move(writer)) {}
  std::unique_ptr<Writer> writer_;
};

class ReceivedAnalogDataWriter
    : public ReceivedNonScanningDataWriter<Data::Interfaces::IConvertedAnalogDataReceiver,
                                           Data::Interfaces::IAnalogDeviceBinaryWriter> {
 public:
  // The device's data domain is always that of mass spectrometry.
  ReceivedAnalogDataWriter(const std::string& rawFileName, Data::Business::Device deviceType);
  // Start time and TIC (doubles), channel count (int32) in 20 bytes, then the values.
  bool ReceiveAnalogScan(std::span<const std::uint8_t> data) override;
};

class ReceivedUvDataWriter : public ReceivedNonScanningDataWriter<Data::Interfaces::IConvertedUvDataReceiver,
                                                                  Data::Interfaces::IUvDeviceBinaryWriter> {
 public:
  ReceivedUvDataWriter(const std::string& rawFileName, Data::Business::Device deviceType,
                       Data::Business::RawDataDomain domain);
  // Start time, TIC, channel count, frequency and the uniform-time flag in 29 bytes, then the
  // values.
  bool ReceiveUvScan(std::span<const std::uint8_t> data) override;
};

class ReceivedPdaDataWriter : public ReceivedNonScanningDataWriter<Data::Interfaces::IConvertedPdaDataReceiver,
                                                                   Data::Interfaces::IPdaDeviceBinaryWriter> {
 public:
  ReceivedPdaDataWriter(const std::string& rawFileName, Data::Business::RawDataDomain domain);
  // Start time, TIC, long and short wavelength, wavelength step and absorbance scale (doubles)
  // in 48 bytes, then the values.
  bool ReceivePdaScan(std::span<const std::uint8_t> data) override;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
