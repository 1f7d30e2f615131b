#include "writer/channel/ReceivedMsDataWriter.h"

#include "data/reader/RawDataDomain.h"
#include "writer/channel/MsDataPacker.h"
#include "writer/channel/PackedMsInstrumentData.h"
#include "writer/channel/SplitHeaders.h"
#include "writer/channel/UnpackedMsInstrumentData.h"
#include "writer/devices/MassSpecDeviceWriter.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

namespace {

// The packer's holders carry exactly the members of the channel interfaces; these views hand
// them to the device writer through those interfaces.
class ReceivedHeaders : public Data::Interfaces::IPackedMassSpecHeaders {
 public:
  explicit ReceivedHeaders(std::shared_ptr<SplitHeaders> headers) : _headers(std::move(headers)) {}
  const std::vector<std::uint8_t>& TrailerExtraHeader() const override { return _headers->TrailerExtraHeader(); }
  void SetTrailerExtraHeader(std::vector<std::uint8_t> value) override { _headers->SetTrailerExtraHeader(std::move(value)); }
  const std::vector<std::uint8_t>& StatusLogHeader() const override { return _headers->StatusLogHeader(); }
  void SetStatusLogHeader(std::vector<std::uint8_t> value) override { _headers->SetStatusLogHeader(std::move(value)); }
  const std::vector<std::uint8_t>& TuneHeader() const override { return _headers->TuneHeader(); }
  void SetTuneHeader(std::vector<std::uint8_t> value) override { _headers->SetTuneHeader(std::move(value)); }

 private:
  std::shared_ptr<SplitHeaders> _headers;
};

class ReceivedScan : public Data::Interfaces::IBinaryMsInstrumentData {
 public:
  explicit ReceivedScan(std::shared_ptr<UnpackedMsInstrumentData> scan) : _scan(std::move(scan)) {}
  const std::vector<std::uint8_t>& PackedScanEvent() const override { return _scan->PackedScanEvent(); }
  std::shared_ptr<Data::Business::ScanStatistics> StatisticsData() const override { return _scan->StatisticsData(); }
  const std::vector<std::uint8_t>& ScanData() const override { return _scan->ScanData(); }
  std::int32_t ProfileIndexCount() const override { return _scan->ProfileIndexCount(); }
  const std::vector<std::uint8_t>& ProfileData() const override { return _scan->ProfileData(); }

 private:
  std::shared_ptr<UnpackedMsInstrumentData> _scan;
};

// Revision 1 of the device's run header: the reader takes revisions below 25 in files of the
// revision these writers write.
constexpr std::int16_t RunHeaderRevision = 1;
constexpr std::int32_t WrittenRevision = 66;
}  // namespace

ReceivedMsDataWriter::ReceivedMsDataWriter(const std::string& rawFileName)
    : _writer(std::make_unique<MassSpecDeviceWriter>(
          -1, rawFileName, true, WrittenRevision, RunHeaderRevision,
          static_cast<std::uint8_t>(Data::Business::RawDataDomain::MassSpectrometry))) {}

ReceivedMsDataWriter::~ReceivedMsDataWriter() { Dispose(); }

bool ReceivedMsDataWriter::ReceivePrepareForRun(std::span<const std::uint8_t> packedInstrumentData,
                                                std::span<const std::uint8_t> packedHeaders,
                                                std::span<const std::uint8_t> packedRunHeaderInfo,
                                                std::span<const std::uint8_t> packedMsScanEvents) {
  const ReceivedHeaders headers(MsDataPacker::HeadersFromBytes(packedHeaders));
  return _writer->PrepareForRun(packedInstrumentData, &headers, packedRunHeaderInfo, packedMsScanEvents);
}

bool ReceivedMsDataWriter::ReceiveInstData(std::span<const std::uint8_t> data) {
  const ReceivedScan scan(MsDataPacker::Unpack(PackedMsInstrumentData(data)));
  return _writer->WriteInstData(&scan);
}

bool ReceivedMsDataWriter::ReceiveInstData(std::span<const std::uint8_t> data, std::int32_t packetType) {
  return _writer->WriteInstData(data, static_cast<Data::SpectrumPacketType>(packetType));
}

bool ReceivedMsDataWriter::ReceiveStatusLog(float retentionTime, std::span<const std::uint8_t> data) {
  return _writer->WriteStatusLog(retentionTime, data);
}

bool ReceivedMsDataWriter::ReceiveTrailerExtra(std::span<const std::uint8_t> data) {
  return _writer->WriteTrailerExtraData(data);
}

bool ReceivedMsDataWriter::ReceiveTuneData(std::span<const std::uint8_t> data) { return _writer->WriteTuneData(data); }

bool ReceivedMsDataWriter::ReceiveErrorLog(float retentionTime, std::span<const std::uint8_t> data) {
  std::int32_t position = 0;
  return _writer->WriteErrorLog(retentionTime, MsDataPacker::UnpackString(data, position));
}

bool ReceivedMsDataWriter::ReceiveInstScanIndex(std::span<const std::uint8_t> packedStatistics,
                                                std::span<const std::uint8_t> packedEvent) {
  const auto statistics = MsDataPacker::UnpackScanStatistics(packedStatistics);
  return _writer->WriteInstScanIndex(*statistics, packedEvent);
}

void ReceivedMsDataWriter::Dispose() {
  if (_writer) _writer->Dispose();
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
