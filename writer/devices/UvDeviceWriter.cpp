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
  _noNameDataPktFileMutex = Utilities::CreateNoNameMutex();
  bool status = false;
  switch (VirtualType) {
    case VirtualDeviceTypes::MsAnalogDevice:
    case VirtualDeviceTypes::AnalogDevice: _specPacketType = 13; break;
    case VirtualDeviceTypes::PdaDevice: _specPacketType = 10; break;
    case VirtualDeviceTypes::UvDevice: _specPacketType = 12; break;
    case VirtualDeviceTypes::StatusDevice:
      _specPacketType = 25;
      status = true;
      break;
    default:
      DevErrors.UpdateError(std::string("Unknown device type."), -1);
      return;
  }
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
  _peakDataBufferInfo = CreateBlock(Names::MapNamePeakDataPostfix, 0);
  _scanIndexBufferInfo = CreateBlock(Names::MapNameUvScanIndexPostfix, static_cast<std::int32_t>(UvIndex::kSize));
  if (DevErrors.HasError() || !PublishDevice()) return;
  DeviceAcqStatus.SetDeviceStatus(VirtualDeviceAcquireStatus::DeviceStatusSetup);
}

UvDeviceWriter::~UvDeviceWriter() { UvDeviceWriter::Dispose(); }

void UvDeviceWriter::RequireArgument(const void* argument, const char* name) {
  if (argument) return;
  DevErrors.UpdateError(fmt::format("Value cannot be null. (Parameter '{0}')", name), -1);
  throw Data::ArgumentNullException(name);
}

bool UvDeviceWriter::PrepareForRun(const Data::Interfaces::IInstrumentDataAccess& instrumentId, double expectedRunTime,
                                   const HeaderItems& statusLogHeader) {
  return WriteInstrumentInfo(instrumentId) && WriteInstExpectedRunTime(expectedRunTime) &&
         WriteStatusLogHeader(statusLogHeader);
}

bool UvDeviceWriter::WriteInstData(const std::vector<double>* instData,
                                   const Data::Interfaces::IAnalogScanIndex* instDataIndex) {
  RequireArgument(instDataIndex, "instDataIndex");
  struct Uniform : Data::Interfaces::IUvScanIndex {
    const Data::Interfaces::IAnalogScanIndex& a;
    explicit Uniform(const Data::Interfaces::IAnalogScanIndex& index) : a(index) {}
    double Frequency() const override { return 0; }
    bool IsUniformTime() const override { return true; }
    std::int32_t NumberOfChannels() const override { return a.NumberOfChannels(); }
    double StartTime() const override { return a.StartTime(); }
    double TIC() const override { return a.TIC(); }
  } const uniform(*instDataIndex);
  return UvDeviceWriter::WriteInstData(instData, &uniform);
}

bool UvDeviceWriter::WriteInstData(const std::vector<double>* instData,
                                   const Data::Interfaces::IUvScanIndex* instDataIndex) {
  RequireArgument(instData, "instData");
  RequireArgument(instDataIndex, "instDataIndex");
  if (DevErrors.HasError()) return false;
  const std::int32_t channels = instDataIndex->NumberOfChannels();
  const bool uniform = instDataIndex->IsUniformTime();
  const std::int64_t expected =
      static_cast<std::int64_t>(channels) * (DeviceType == Data::Business::Device::UV && !uniform ? 2 : 1);
  if (expected != static_cast<std::int64_t>(instData->size())) {
    DevErrors.UpdateError(
        fmt::format("You're using Device type: {0}, Packet type: {1}, {2} channels and IsUniformTime flag: {3}, which "
                    "needs {4} data value(s), but {5} value(s) is/are included.",
                    Data::EnumMemberName(DeviceType), PacketName(_specPacketType), channels,
                    uniform ? "True" : "False", expected, instData->size()),
        -1);
    return false;
  }
  if (!DeviceAcqStatus.CanDeviceAcquireData()) {
    DevErrors.UpdateError(std::string(NotReady), -1);
    return false;
  }
  if (_specPacketType != 12 && _specPacketType != 13) {
    DevErrors.UpdateError(PacketName(_specPacketType) + " is not supported", -1);
    return false;
  }
  // A device of no channels would divide by zero; it stores nothing per scan.
  if (channels <= 0) {
    DevErrors.UpdateError(std::string("A scan needs at least one channel."), -1);
    return false;
  }
  UvIndex index = UvScanIndexExtension::ConvertToUvScanIndex(*instDataIndex)->UvScanIndexStructInfo();
  index.PacketType = _specPacketType;
  const std::vector<std::uint8_t> bytes = WriterHelper::ToByteArray(instData);
  const std::int64_t packet = static_cast<std::int64_t>(channels) * (_specPacketType == 12 && !uniform ? 16 : 8);
  return WritePacketAndIndex(bytes, static_cast<std::int32_t>(static_cast<std::int64_t>(bytes.size()) / packet), index,
                             index.ShortWavelength, index.LongWavelength, std::nullopt);
}

bool UvDeviceWriter::WritePacketAndIndex(std::span<const std::uint8_t> bytes, std::int32_t numberPackets,
                                         UvIndex index, double shortWavelength, double longWavelength,
                                         std::optional<std::vector<std::uint8_t>> profileIndex) {
  const bool written = WriterHelper::CritSec(
      [&](DeviceErrors& e) {
        auto* stream = Stream(DataStreamType::DataPacketFile);
        _peakData.SetPacketType(index.PacketType);
        if (!stream || !_peakData.WriteInstData(*stream, bytes, e)) return false;
        if (profileIndex) {
          _peakData.SetPacketType(11);
          _peakData.WriteInstIndex(*profileIndex, static_cast<std::int32_t>(profileIndex->size()));
          numberPackets += _peakData.WriteIndices(*stream).first;
        }
        auto& header = DeviceRunHeader.Record();
        index.DataOffset = _peakData.CurrentStartOfData();
        index.DataOffset32Bit = static_cast<std::uint32_t>(index.DataOffset);
        index.NumberPackets = numberPackets;
        const std::int32_t count =
            header.LastSpectrum >= header.FirstSpectrum ? header.LastSpectrum - header.FirstSpectrum + 1 : 0;
        index.ScanNumber = count + 1;
        _peakData.SetCurrentStartOfData(_peakData.NextStartOfData());
        auto* indexStream = Stream(DataStreamType::SpectrumFile);
        if (!indexStream || !UvScanIndexExtension::Save(index, *indexStream, e)) return false;
        header.LowMass = MinOrNaN(header.LowMass, shortWavelength);
        header.HighMass = MaxOrNaN(header.HighMass, longWavelength);
        header.MaxIntegIntensity = MaxOrNaN(header.MaxIntegIntensity, index.TIC);
        header.StartTime = MinOrNaN(header.StartTime, index.StartTime);
        header.EndTime = MaxOrNaN(header.EndTime, index.StartTime);
        header.LastSpectrum = header.FirstSpectrum - 1 + index.ScanNumber;
        if (!DeviceRunHeader.Save(e)) return false;
        if (!RunHeaderExtension::SaveScanNum(*DeviceRunHeader.View(), header.LastSpectrum, e)) return false;
        _scanIndexBufferInfo->IncrementNumElements();
        return true;
      },
      DevErrors, _noNameDataPktFileMutex);
  if (written && DeviceAcqStatus.IsDeviceReady()) {
    DeviceAcqStatus.SetDeviceStatus(VirtualDeviceAcquireStatus::DeviceStatusAcquiring);
  }
  return written;
}

void UvDeviceWriter::Dispose() {
  if (_disposed) return;
  _disposed = true;
  const FileIoStructs::RunHeaderStruct record = DeviceRunHeader.Record();
  BaseDeviceWriter::Dispose();
  ReleaseBlock(_peakDataBufferInfo, record.DataPktFile);
  ReleaseBlock(_scanIndexBufferInfo, record.SpectrumFile);
}

PdaDeviceWriter::PdaDeviceWriter(std::int32_t deviceIndex, const std::string& fileName, bool creationFlag,
                                 std::uint8_t dataDomain, std::int32_t fileRevision)
    : UvDeviceWriter(Data::Business::Device::Pda, deviceIndex, fileName, creationFlag, dataDomain, fileRevision) {}

bool PdaDeviceWriter::WriteInstData(const std::vector<double>*, const Data::Interfaces::IUvScanIndex*) {
  DevErrors.UpdateError(std::string("PDA writer doesn't support."), -1);
  return false;
}

bool PdaDeviceWriter::WriteInstData(const std::vector<double>* instData,
                                    const Data::Interfaces::IPdaScanIndex* instDataIndex) {
  RequireArgument(instData, "instData");
  RequireArgument(instDataIndex, "instDataIndex");
  if (DevErrors.HasError()) return false;
  if (!DeviceAcqStatus.CanDeviceAcquireData()) {
    DevErrors.UpdateError(std::string(NotReady), -1);
    return false;
  }
  try {
    const std::vector<std::int32_t> values = WriterHelper::ToIntArray(instData);
    const std::vector<std::uint8_t> bytes = WriterHelper::ToByteArray(&values);
    UvIndex index = UvScanIndexExtension::ConvertToUvScanIndex(*instDataIndex)->UvScanIndexStructInfo();
    index.PacketType = 10;
    auto profile = AsrProfileIndexExtension::AsrProfileIndexDataPktsToByteArray(
        *instDataIndex, static_cast<std::int32_t>(instData->size()));
    return WritePacketAndIndex(bytes, 0, index, instDataIndex->ShortWavelength(), instDataIndex->LongWavelength(),
                               std::move(profile));
  } catch (const std::exception& error) {
    RecordException(error);
    return false;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
