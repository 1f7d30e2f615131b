#pragma once
// What a device writer offers its caller: the object forms that an instrument driver calls and
// the byte-array forms through which the binary-conversion channel drives the same writers.
// Every operation answers whether it succeeded; the reason of a failure is in the writer's
// error record (IFileError), which a device writer never clears.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/core/DynamicValue.h"
#include "data/events/IScanEvent.h"
#include "data/events/IScanEvents.h"
#include "data/records/IFileError.h"
#include "data/records/IHeaderItem.h"
#include "data/records/IInstrumentDataAccess.h"
#include "data/records/IMassSpecGenericHeaders.h"
#include "data/records/IMassSpecRunHeaderInfo.h"
#include "data/records/IMsInstrumentData.h"
#include "data/spectra/IAnalogScanIndex.h"
#include "data/spectra/IPdaScanIndex.h"
#include "data/spectra/IScanStatisticsAccess.h"
#include "data/spectra/IUvScanIndex.h"
#include "data/spectra/SpectrumPacketType.h"
#include "writer/devices/ConvertedDataReceivers.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

using ByteSpan = std::span<const std::uint8_t>;
using HeaderItemList = std::vector<std::shared_ptr<IHeaderItem>>;

// The streams every device has: identity, expected run time, comments, status and error logs.
class IBaseDeviceWriter : public virtual IFileError {
 public:
  virtual bool WriteInstComments(const std::string& comment1, const std::string& comment2) = 0;
  virtual bool WriteInstrumentInfo(const IInstrumentDataAccess& instId) = 0;
  virtual bool WriteInstExpectedRunTime(double runTime) = 0;
  virtual bool WriteStatusLogHeader(const HeaderItemList& headerItems) = 0;
  // One record already packed by the status-log header.
  virtual bool WriteStatusLog(float retentionTime, ByteSpan packedValues) = 0;
  // One record as values, one per header item.
  virtual bool WriteStatusLog(float retentionTime, const std::vector<DynamicValue>& values) = 0;
  virtual bool WriteErrorLog(float retentionTime, const std::string& errorLog) = 0;
  // Closes the streams; every later call is refused.
  virtual void Dispose() = 0;
};

// The byte-array form of the error log, shared by every device writer.
class IBinaryBaseDataWriter {
 public:
  virtual ~IBinaryBaseDataWriter() = default;
  virtual bool WriteBinaryErrorLog(float retentionTime, ByteSpan packedLogMessage) = 0;
};

// A mass spectrometer: one preparation, then scans with their index, trailer extra and tune data.
class IMassSpecDeviceWriter : public virtual IFileError {
 public:
  virtual bool IsPreparedForRun() const = 0;
  virtual bool PrepareForRun(const IInstrumentDataAccess* instrumentId, const IMassSpecGenericHeaders* headers,
                             const IMassSpecRunHeaderInfo* runHeaderInfo, const IScanEvents* methodScanEvents) = 0;
  virtual bool WriteErrorLog(float retentionTime, const std::string& errorLog) = 0;
  virtual bool WriteStatusLog(float retentionTime, ByteSpan packedValues) = 0;
  virtual bool WriteStatusLog(float retentionTime, const std::vector<DynamicValue>& values) = 0;
  virtual bool WriteTrailerExtraData(const std::vector<DynamicValue>& values) = 0;
  virtual bool WriteTrailerExtraData(ByteSpan packedValues) = 0;
  virtual bool WriteTuneData(const std::vector<DynamicValue>& values) = 0;
  virtual bool WriteTuneData(ByteSpan packedValues) = 0;
  // One scan: its packets, then its index record.
  virtual bool WriteInstData(const IMsInstrumentData* instData) = 0;
  // Packets already in their stored form, without an index record: the caller follows with
  // WriteInstScanIndex. A profile index (type 3) is kept for that index record.
  virtual bool WriteInstData(ByteSpan packetBytes, SpectrumPacketType packetType) = 0;
  virtual bool WriteInstScanIndex(const IScanStatisticsAccess& scanStatistics, const IScanEvent* trailerScanEvent) = 0;
  virtual void Dispose() = 0;
};

// Analog channels: one value per channel and scan.
class IAnalogDeviceWriter : public virtual IBaseDeviceWriter {
 public:
  virtual bool WriteInstData(const std::vector<double>* instData, const IAnalogScanIndex* instDataIndex) = 0;
};

// A UV detector: one value (two when not uniform in time) per channel and scan.
class IUvDeviceWriter : public virtual IBaseDeviceWriter {
 public:
  virtual bool WriteInstData(const std::vector<double>* instData, const IUvScanIndex* instDataIndex) = 0;
};

// A photodiode array: one spectrum per scan.
class IPdaDeviceWriter : public virtual IBaseDeviceWriter {
 public:
  virtual bool WriteInstData(const std::vector<double>* instData, const IPdaScanIndex* instDataIndex) = 0;
};

// The mass spectrometer driven by bytes: the packed preparation, scans already packed and the
// index record with the trailer event as bytes.
class IMassSpecDeviceBinaryWriter : public virtual IMassSpecDeviceWriter, public virtual IBinaryBaseDataWriter {
 public:
  using IMassSpecDeviceWriter::PrepareForRun;
  using IMassSpecDeviceWriter::WriteInstData;
  using IMassSpecDeviceWriter::WriteInstScanIndex;
  virtual bool PrepareForRun(ByteSpan packedInstrumentData, const IPackedMassSpecHeaders* packedHeaders,
                             ByteSpan packedRunHeaderInfo, ByteSpan packedMsScanEvents) = 0;
  virtual bool WriteInstData(const IBinaryMsInstrumentData* instData) = 0;
  // An empty event writes no trailer scan event.
  virtual bool WriteInstScanIndex(const IScanStatisticsAccess& scanStatistics, ByteSpan trailerScanEvent) = 0;
};

class IAnalogDeviceBinaryWriter : public virtual IAnalogDeviceWriter, public virtual IBinaryBaseDataWriter {};
class IUvDeviceBinaryWriter : public virtual IUvDeviceWriter, public virtual IBinaryBaseDataWriter {};
class IPdaDeviceBinaryWriter : public virtual IPdaDeviceWriter, public virtual IBinaryBaseDataWriter {};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
