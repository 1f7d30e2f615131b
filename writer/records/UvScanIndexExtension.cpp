/*
 * Turns scan indexes from the data interfaces into stored index records and writes such records to
 * a stream. The conversions fill a structure and wrap it in a shared object without touching a
 * stream; both Save overloads go through one template that encodes a record to its fixed size.
 * Converting and saving are separate steps, so a caller can still complete a converted record
 * before it is written.
 */
#include "writer/records/UvScanIndexExtension.h"

#include <vector>

#include "base/Exceptions.h"
#include "container/io/WriterHelper.h"
#include "writer/records/GuardedWrite.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

constexpr std::int32_t kInvalidPacket = 25;

template <typename Record>
bool SaveRecord(const Record& record, std::ostream& writer, DeviceErrors& errors) {
  return GuardedWrite(writer, errors, [&] {
    // Sized by the record type and zero-filled, so bytes that Encode does not set go out as zeros
    // and each record of a type takes the same space.
    std::vector<std::uint8_t> bytes(Record::kSize, 0);
    record.Encode(bytes.data());
    WriterHelper::WriteBytes(writer, bytes);
  });
}

}  // namespace

bool UvScanIndexExtension::Save(const FileIoStructs::ScanIndex::UvScanIndexStruct& uvScanIndexStructInfo,
                                std::ostream& writer, DeviceErrors& errors) {
  return SaveRecord(uvScanIndexStructInfo, writer, errors);
}

bool UvScanIndexExtension::Save(const FileIoStructs::ScanIndex::ScanIndexStruct& scanIndex, std::ostream& writer,
                                DeviceErrors& errors) {
  return SaveRecord(scanIndex, writer, errors);
}

std::shared_ptr<StructWrappers::Scan::UvScanIndex> UvScanIndexExtension::ConvertToUvScanIndex(
    const Data::Interfaces::IUvScanIndex& uvDataIndex) {
  FileIoStructs::ScanIndex::UvScanIndexStruct s;
  // The interface's own packet type is not consulted; both UV-type conversions store this fixed
  // marker.
  s.PacketType = kInvalidPacket;
  s.NumberOfChannels = uvDataIndex.NumberOfChannels();
  s.UniformTime = uvDataIndex.IsUniformTime() ? 1 : 0;
  s.Frequency = uvDataIndex.Frequency();
  s.StartTime = uvDataIndex.StartTime();
  s.TIC = uvDataIndex.TIC();
  return std::make_shared<StructWrappers::Scan::UvScanIndex>(s);
}

std::shared_ptr<StructWrappers::Scan::UvScanIndex> UvScanIndexExtension::ConvertToUvScanIndex(
    const Data::Interfaces::IPdaScanIndex& pdaDataIndex) {
  FileIoStructs::ScanIndex::UvScanIndexStruct s;
  s.PacketType = kInvalidPacket;
  // A PDA index supplies neither a channel count nor a time mode here, so both are fixed at 1. The
  // wavelength limits are taken over instead, which the UV conversion does not set.
  s.NumberOfChannels = 1;
  s.UniformTime = 1;
  s.StartTime = pdaDataIndex.StartTime();
  s.ShortWavelength = pdaDataIndex.ShortWavelength();
  s.LongWavelength = pdaDataIndex.LongWavelength();
  s.TIC = pdaDataIndex.TIC();
  return std::make_shared<StructWrappers::Scan::UvScanIndex>(s);
}

std::shared_ptr<StructWrappers::Scan::ScanIndex> UvScanIndexExtension::ConvertToScanIndex(
    const Data::Interfaces::IScanStatisticsAccess& scanStatistics) {
  FileIoStructs::ScanIndex::ScanIndexStruct s;
  s.DataSize = 0;
  // Size, trailer and data position are not known from the statistics. The trailer gets -1 because
  // 0 would be a valid index, while size and position start at 0.
  s.TrailerOffset = -1;
  s.ScanTypeIndex = scanStatistics.ScanEventNumber();
  s.ScanNumber = scanStatistics.ScanNumber();
  s.PacketType = static_cast<std::uint32_t>(scanStatistics.PacketType());
  s.NumberPackets = scanStatistics.PacketCount();
  s.StartTime = scanStatistics.StartTime();
  s.TIC = scanStatistics.TIC();
  s.BasePeakIntensity = scanStatistics.BasePeakIntensity();
  s.BasePeakMass = scanStatistics.BasePeakMass();
  s.LowMass = scanStatistics.LowMass();
  s.HighMass = scanStatistics.HighMass();
  s.DataOffset = 0;
  s.CycleNumber = scanStatistics.CycleNumber();
  return std::make_shared<StructWrappers::Scan::ScanIndex>(s);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
