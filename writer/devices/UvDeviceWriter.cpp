/*
 * Stores scans of UV-type devices as a packet in one stream and an index record in another, and
 * keeps the shared run header in step with them. The constructor picks the packet type and, for a
 * device being created, sets up streams, counters and status in that order. A scan is checked
 * against its channel count first, then written under the device's mutex, so that offsets, scan
 * numbers and header ranges advance together. The PDA writer enters the same path with its own
 * bytes and a profile record.
 */
#include "writer/devices/UvDeviceWriter.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/WriterHelper.h"
#include "container/shared/BufferInfo.h"
#include "container/shared/FieldNames.h"
#include "data/core/EnumMembers.h"
#include "data/spectra/SpectrumPacketType.h"
#include "writer/devices/NanMinMax.h"
#include "writer/records/AsrProfileIndexExtension.h"
#include "writer/records/RunHeaderExtension.h"
#include "writer/records/UvScanIndexExtension.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

using Names = FileIoStructs::FieldNames;
using Facade::Constants::VirtualDeviceTypes;
using UvIndex = FileIoStructs::ScanIndex::UvScanIndexStruct;
constexpr const char* NotReady = "Device is not ready for acquiring data.";

std::string PacketName(std::int32_t type) { return Data::EnumMemberName(static_cast<Data::SpectrumPacketType>(type)); }

}  // namespace

UvDeviceWriter::UvDeviceWriter(Data::Business::Device deviceType, std::int32_t deviceIndex,
                               const std::string& fileName, bool creationFlag, std::uint8_t dataDomain,
                               std::int32_t fileRevision)
    : BaseDeviceWriter(deviceType, deviceIndex, fileName, fileRevision, creationFlag, 1, dataDomain) {
  if (DevErrors.HasError()) return;
  noNameDataPktFileMutex_ = Utilities::CreateNoNameMutex();
  bool status = false;
  switch (VirtualType) {
    // The packet type chosen here decides later which scans are taken: the UV and analog overloads
    // accept 12 and 13 only, so a status device (25) is refused there.
    case VirtualDeviceTypes::MsAnalogDevice:
    case VirtualDeviceTypes::AnalogDevice: specPacketType_ = 13; break;
    case VirtualDeviceTypes::PdaDevice: specPacketType_ = 10; break;
    case VirtualDeviceTypes::UvDevice: specPacketType_ = 12; break;
    case VirtualDeviceTypes::StatusDevice:
      specPacketType_ = 25;
      status = true;
      break;
    default:
      DevErrors.UpdateError(std::string("Unknown device type."), -1);
      return;
  }
  // A writer that is not creating its device stops here, with the packet type set but no streams,
  // counters or published entry of its own.
  if (!(creationFlag && InCreation)) return;
  try {
    auto& record = DeviceRunHeader.Record();
    CreateStream(DataStreamType::DataPacketFile, Names::MapNamePeakDataPostfix, record.DataPktFile, status, status);
    CreateStream(DataStreamType::SpectrumFile, Names::StreamNameSpectrumFilePostfix, record.SpectrumFile, status,
                 status);
  } catch (const std::exception& error) {
    RecordException(error);
    return;
  }
  peakDataBufferInfo_ = CreateBlock(Names::MapNamePeakDataPostfix, 0);
  scanIndexBufferInfo_ = CreateBlock(Names::MapNameUvScanIndexPostfix, static_cast<std::int32_t>(UvIndex::kSize));
  // The device is published only once its streams and counter blocks exist, and the status is set
  // last, so a failed step leaves it out of the setup state.
  if (DevErrors.HasError() || !PublishDevice()) return;
  DeviceAcqStatus.SetDeviceStatus(VirtualDeviceAcquireStatus::DeviceStatusSetup);
}

UvDeviceWriter::~UvDeviceWriter() { UvDeviceWriter::Dispose(); }

// The error is recorded before the throw, so it can still be read from the device after the caller
// has caught the exception.
void UvDeviceWriter::RequireArgument(const void* argument, const char* name) {
  if (argument) return;
  DevErrors.UpdateError(fmt::format("Value cannot be null. (Parameter '{0}')", name), -1);
  throw Data::ArgumentNullException(name);
}

bool UvDeviceWriter::PrepareForRun(const Data::Interfaces::IInstrumentDataAccess& instrumentId, double expectedRunTime,
                                   const HeaderItems& statusLogHeader) {
  // The steps run in this order and stop at the first failure; the later ones are then not
  // attempted.
  return WriteInstrumentInfo(instrumentId) && WriteInstExpectedRunTime(expectedRunTime) &&
         WriteStatusLogHeader(statusLogHeader);
}

bool UvDeviceWriter::WriteInstData(const std::vector<double>* instData,
                                   const Data::Interfaces::IAnalogScanIndex* instDataIndex) {
  RequireArgument(instDataIndex, "instDataIndex");
  // The adapter holds a reference to the caller's index, which is enough because it lives only for
  // the call below. Reporting uniform time makes the check expect one value per channel.
  struct Uniform : Data::Interfaces::IUvScanIndex {
    const Data::Interfaces::IAnalogScanIndex& a;
    explicit Uniform(const Data::Interfaces::IAnalogScanIndex& index) : a(index) {}
    double Frequency() const override { return 0; }
    bool IsUniformTime() const override { return true; }
    std::int32_t NumberOfChannels() const override { return a.NumberOfChannels(); }
    double StartTime() const override { return a.StartTime(); }
    double TIC() const override { return a.TIC(); }
  } const uniform(*instDataIndex);
  // The qualified name keeps the call in this class; a plain virtual call from a PDA writer would
  // end in its overload that refuses UV indexes.
  return UvDeviceWriter::WriteInstData(instData, &uniform);
}

bool UvDeviceWriter::WriteInstData(const std::vector<double>* instData,
                                   const Data::Interfaces::IUvScanIndex* instDataIndex) {
  RequireArgument(instData, "instData");
  RequireArgument(instDataIndex, "instDataIndex");
  if (DevErrors.HasError()) return false;
  const std::int32_t channels = instDataIndex->NumberOfChannels();
  const bool uniform = instDataIndex->IsUniformTime();
  // A UV scan without uniform time carries two values per channel, others one: 4 channels need 8
  // values in the first case and 4 in the second. The product is taken in 64 bits so that a large
  // channel count cannot overflow.
  const std::int64_t expected =
      static_cast<std::int64_t>(channels) * (DeviceType == Data::Business::Device::UV && !uniform ? 2 : 1);
  if (expected != static_cast<std::int64_t>(instData->size())) {
    DevErrors.UpdateError(
        fmt::format("You're using Device type: {0}, Packet type: {1}, {2} channels and IsUniformTime flag: {3}, which "
                    "needs {4} data value(s), but {5} value(s) is/are included.",
                    Data::EnumMemberName(DeviceType), PacketName(specPacketType_), channels,
                    uniform ? "True" : "False", expected, instData->size()),
        -1);
    return false;
  }
  if (!DeviceAcqStatus.CanDeviceAcquireData()) {
    DevErrors.UpdateError(std::string(NotReady), -1);
    return false;
  }
  if (specPacketType_ != 12 && specPacketType_ != 13) {
    DevErrors.UpdateError(PacketName(specPacketType_) + " is not supported", -1);
    return false;
  }
  // A device of no channels would divide by zero; it stores nothing per scan.
  if (channels <= 0) {
    DevErrors.UpdateError(std::string("A scan needs at least one channel."), -1);
    return false;
  }
  UvIndex index = UvScanIndexExtension::ConvertToUvScanIndex(*instDataIndex)->UvScanIndexStructInfo();
  index.PacketType = specPacketType_;
  const std::vector<std::uint8_t> bytes = WriterHelper::ToByteArray(instData);
  // Bytes that one packet takes over all channels, at 8 per double. For 4 channels without uniform
  // time that is 4 * 16 = 64, and the 8 values make 64 bytes, so the count below is 1.
  const std::int64_t packet = static_cast<std::int64_t>(channels) * (specPacketType_ == 12 && !uniform ? 16 : 8);
  return WritePacketAndIndex(bytes, static_cast<std::int32_t>(static_cast<std::int64_t>(bytes.size()) / packet), index,
                             index.ShortWavelength, index.LongWavelength, std::nullopt);
}

// Writes one scan in a fixed order: packet, optional profile record, index record, run header,
// element counter. The index is taken by value because its offset, packet count and scan number
// are filled in here. A step that fails ends the scan with false, and the counter then does not
// move.
bool UvDeviceWriter::WritePacketAndIndex(std::span<const std::uint8_t> bytes, std::int32_t numberPackets,
                                         UvIndex index, double shortWavelength, double longWavelength,
                                         std::optional<std::vector<std::uint8_t>> profileIndex) {
  const bool written = WriterHelper::CritSec(
      [&](DeviceErrors& e) {
        auto* stream = Stream(DataStreamType::DataPacketFile);
        peakData_.SetPacketType(index.PacketType);
        if (!stream || !peakData_.WriteInstData(*stream, bytes, e)) return false;
        if (profileIndex) {
          // The type is switched for the profile record only; the index record keeps the type of
          // the data packet.
          peakData_.SetPacketType(11);
          peakData_.WriteInstIndex(*profileIndex, static_cast<std::int32_t>(profileIndex->size()));
          numberPackets += peakData_.WriteIndices(*stream).first;
        }
        auto& header = DeviceRunHeader.Record();
        // The index must point at the start of the packet just written, so the offset is read
        // before the start moves on to the next packet. The 32-bit field keeps only the low half
        // of larger offsets.
        index.DataOffset = peakData_.CurrentStartOfData();
        index.DataOffset32Bit = static_cast<std::uint32_t>(index.DataOffset);
        index.NumberPackets = numberPackets;
        // A last spectrum below the first means no scans yet. With first 1 and last 0 the count is
        // 0, the scan gets number 1 and the last spectrum becomes 1; the next scan then gets
        // number 2.
        const std::int32_t count =
            header.LastSpectrum >= header.FirstSpectrum ? header.LastSpectrum - header.FirstSpectrum + 1 : 0;
        index.ScanNumber = count + 1;
        peakData_.SetCurrentStartOfData(peakData_.NextStartOfData());
        auto* indexStream = Stream(DataStreamType::SpectrumFile);
        if (!indexStream || !UvScanIndexExtension::Save(index, *indexStream, e)) return false;
        // The ranges widen with each scan. A NaN from one scan stays in its field from then on,
        // since NaN wins on either side.
        header.LowMass = MinOrNaN(header.LowMass, shortWavelength);
        header.HighMass = MaxOrNaN(header.HighMass, longWavelength);
        header.MaxIntegIntensity = MaxOrNaN(header.MaxIntegIntensity, index.TIC);
        header.StartTime = MinOrNaN(header.StartTime, index.StartTime);
        header.EndTime = MaxOrNaN(header.EndTime, index.StartTime);
        header.LastSpectrum = header.FirstSpectrum - 1 + index.ScanNumber;
        if (!DeviceRunHeader.Save(e)) return false;
        if (!RunHeaderExtension::SaveScanNum(*DeviceRunHeader.View(), header.LastSpectrum, e)) return false;
        // Counted last, so the counter never includes a scan whose index or header could not be
        // saved.
        scanIndexBufferInfo_->IncrementNumElements();
        return true;
      },
      DevErrors, noNameDataPktFileMutex_);
  // A written scan takes a device that is still ready into the acquiring state; a failed one
  // leaves the status alone.
  if (written && DeviceAcqStatus.IsDeviceReady()) {
    DeviceAcqStatus.SetDeviceStatus(VirtualDeviceAcquireStatus::DeviceStatusAcquiring);
  }
  return written;
}

void UvDeviceWriter::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // The record is copied before the base class lets go of the run header, because the two blocks
  // are released with the stream file names it holds.
  const FileIoStructs::RunHeaderStruct record = DeviceRunHeader.Record();
  BaseDeviceWriter::Dispose();
  ReleaseBlock(peakDataBufferInfo_, record.DataPktFile);
  ReleaseBlock(scanIndexBufferInfo_, record.SpectrumFile);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
