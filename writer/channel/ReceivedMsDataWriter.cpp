/*
 * Passes the channel calls of a mass spectrometer on to one MassSpecDeviceWriter, made in the
 * constructor. Headers, joined scans, error texts and scan statistics are unpacked by MsDataPacker
 * first; status-log, trailer, tune and already typed packet bytes go through as they arrive. Two
 * private adapter classes present the packer's results through the writer's interfaces, and each
 * adapter lives for one call.
 */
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
  // `headers` must not be null, since the members dereference it without a check. Holding a share
  // of it keeps the array references from the getters valid while this view lives, until a setter
  // replaces the array.
  explicit ReceivedHeaders(std::shared_ptr<SplitHeaders> headers) : headers_(std::move(headers)) {}
  const std::vector<std::uint8_t>& TrailerExtraHeader() const override { return headers_->TrailerExtraHeader(); }
  void SetTrailerExtraHeader(std::vector<std::uint8_t> value) override {
    headers_->SetTrailerExtraHeader(std::move(value));
  }
  const std::vector<std::uint8_t>& StatusLogHeader() const override { return headers_->StatusLogHeader(); }
  void SetStatusLogHeader(std::vector<std::uint8_t> value) override { headers_->SetStatusLogHeader(std::move(value)); }
  const std::vector<std::uint8_t>& TuneHeader() const override { return headers_->TuneHeader(); }
  void SetTuneHeader(std::vector<std::uint8_t> value) override { headers_->SetTuneHeader(std::move(value)); }

 private:
  std::shared_ptr<SplitHeaders> headers_;
};

// Read-only view of one scan: the array references it returns belong to the held scan and last as
// long as that does.
class ReceivedScan : public Data::Interfaces::IBinaryMsInstrumentData {
 public:
  explicit ReceivedScan(std::shared_ptr<UnpackedMsInstrumentData> scan) : scan_(std::move(scan)) {}
  const std::vector<std::uint8_t>& PackedScanEvent() const override { return scan_->PackedScanEvent(); }
  std::shared_ptr<Data::Business::ScanStatistics> StatisticsData() const override { return scan_->StatisticsData(); }
  const std::vector<std::uint8_t>& ScanData() const override { return scan_->ScanData(); }
  std::int32_t ProfileIndexCount() const override { return scan_->ProfileIndexCount(); }
  const std::vector<std::uint8_t>& ProfileData() const override { return scan_->ProfileData(); }

 private:
  std::shared_ptr<UnpackedMsInstrumentData> scan_;
};

// Revision 1 of the device's run header: the reader takes revisions below 25 in files of the
// revision these writers write.
constexpr std::int16_t RunHeaderRevision = 1;
constexpr std::int32_t WrittenRevision = 66;
}  // namespace

// An index of -1 asks for a new device. The data domain is narrowed to the single byte that the
// run header takes.
ReceivedMsDataWriter::ReceivedMsDataWriter(const std::string& rawFileName)
    : writer_(std::make_unique<MassSpecDeviceWriter>(
          -1, rawFileName, true, WrittenRevision, RunHeaderRevision,
          static_cast<std::uint8_t>(Data::Business::RawDataDomain::MassSpectrometry))) {}

ReceivedMsDataWriter::~ReceivedMsDataWriter() { Dispose(); }

bool ReceivedMsDataWriter::ReceivePrepareForRun(std::span<const std::uint8_t> packedInstrumentData,
                                                std::span<const std::uint8_t> packedHeaders,
                                                std::span<const std::uint8_t> packedRunHeaderInfo,
                                                std::span<const std::uint8_t> packedMsScanEvents) {
  // The view is a local passed by address, so the pointer is valid only until this method returns.
  const ReceivedHeaders headers(MsDataPacker::HeadersFromBytes(packedHeaders));
  return writer_->PrepareForRun(packedInstrumentData, &headers, packedRunHeaderInfo, packedMsScanEvents);
}

bool ReceivedMsDataWriter::ReceiveInstData(std::span<const std::uint8_t> data) {
  // The joined bytes are first split into the count and the four blocks, then Unpack decodes the
  // statistics and leaves the other blocks as bytes. Either step may throw, and both come before
  // the writer is called, so a malformed scan writes nothing.
  const ReceivedScan scan(MsDataPacker::Unpack(PackedMsInstrumentData(data)));
  return writer_->WriteInstData(&scan);
}

// Unlike the other overload, this one unpacks nothing: the bytes are handed over as one block of
// the given packet type, without statistics or a scan event.
bool ReceivedMsDataWriter::ReceiveInstData(std::span<const std::uint8_t> data, std::int32_t packetType) {
  return writer_->WriteInstData(data, static_cast<Data::SpectrumPacketType>(packetType));
}

bool ReceivedMsDataWriter::ReceiveStatusLog(float retentionTime, std::span<const std::uint8_t> data) {
  return writer_->WriteStatusLog(retentionTime, data);
}

bool ReceivedMsDataWriter::ReceiveTrailerExtra(std::span<const std::uint8_t> data) {
  return writer_->WriteTrailerExtraData(data);
}

bool ReceivedMsDataWriter::ReceiveTuneData(std::span<const std::uint8_t> data) { return writer_->WriteTuneData(data); }

bool ReceivedMsDataWriter::ReceiveErrorLog(float retentionTime, std::span<const std::uint8_t> data) {
  // One string is read from the front; the offset that comes back is not used, so bytes after the
  // string are not looked at here.
  std::int32_t position = 0;
  return writer_->WriteErrorLog(retentionTime, MsDataPacker::UnpackString(data, position));
}

bool ReceivedMsDataWriter::ReceiveInstScanIndex(std::span<const std::uint8_t> packedStatistics,
                                                std::span<const std::uint8_t> packedEvent) {
  // The statistics are unpacked because the writer wants them as an object, while the event is
  // handed on still packed.
  const auto statistics = MsDataPacker::UnpackScanStatistics(packedStatistics);
  return writer_->WriteInstScanIndex(*statistics, packedEvent);
}

// The pointer is kept, so an explicit Dispose followed by the destructor reaches the writer twice.
// Its Dispose has to tolerate that, as BaseDeviceWriter::Dispose does through its flag.
void ReceivedMsDataWriter::Dispose() {
  if (writer_) writer_->Dispose();
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
