#pragma once
// The writer of one UV detector, analog channel device, mass-spectrometer analog device or
// status device of a file in acquisition: besides the common streams, a packet stream
// ("PEAKDATA") and a scan-index stream of 72-byte records, both temporary files that the
// raw-file writer copies into the raw file at the end.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/spectra/IAnalogScanIndex.h"
#include "data/spectra/IPdaScanIndex.h"
#include "data/spectra/IUvScanIndex.h"
#include "scans/index/UvScanIndexStruct.h"
#include "writer/devices/BaseDeviceWriter.h"
#include "writer/packing/PeakData.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class UvDeviceWriter : public BaseDeviceWriter,
                       public virtual Data::Interfaces::IUvDeviceBinaryWriter,
                       public virtual Data::Interfaces::IAnalogDeviceBinaryWriter {
 public:
  UvDeviceWriter(Data::Business::Device deviceType, std::int32_t deviceIndex, const std::string& fileName,
                 bool creationFlag, std::uint8_t dataDomain, std::int32_t fileRevision);
  ~UvDeviceWriter() override;

  // Prepares the device in one step: identity, expected run time and status-log header.
  bool PrepareForRun(const Data::Interfaces::IInstrumentDataAccess& instrumentId, double expectedRunTime,
                     const HeaderItems& statusLogHeader);
  // One scan of an analog device: the index becomes a uniform-time UV index.
  bool WriteInstData(const std::vector<double>* instData,
                     const Data::Interfaces::IAnalogScanIndex* instDataIndex) override;
  bool WriteInstData(const std::vector<double>* instData, const Data::Interfaces::IUvScanIndex* instDataIndex) override;

  std::int32_t SpecPacketType() const noexcept { return specPacketType_; }
  void Dispose() override;

 protected:
  bool WritePacketAndIndex(std::span<const std::uint8_t> bytes, std::int32_t numberPackets,
                           FileIoStructs::ScanIndex::UvScanIndexStruct index, double shortWavelength,
                           double longWavelength, std::optional<std::vector<std::uint8_t>> profileIndex);
  // A missing argument is recorded and thrown as an argument-null error naming it.
  void RequireArgument(const void* argument, const char* name);
  PeakData peakData_;
  std::int32_t specPacketType_ = 25;
  Utilities::Mutex noNameDataPktFileMutex_;

 private:
  std::shared_ptr<BufferInfo> peakDataBufferInfo_, scanIndexBufferInfo_;
  bool disposed_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
