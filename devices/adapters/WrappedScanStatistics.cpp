/*
 * Copies the fields of a scan index record into the public scan statistics, with one constructor
 * for mass scans and one for detector scans. The centroid flag is worked out from the packet type
 * and not copied.
 */
#include "devices/adapters/WrappedScanStatistics.h"

#include "scans/packets/PacketHelper.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using StructWrappers::Packets::PacketHelper;

WrappedScanStatistics::WrappedScanStatistics(const StructWrappers::Scan::ScanIndex& scanIndex) {
  SetScanNumber(scanIndex.ScanNumber());
  SetPacketType(scanIndex.PacketType());
  SetPacketCount(scanIndex.NumberPackets());
  SetStartTime(scanIndex.StartTime());
  SetTIC(scanIndex.TIC());
  SetBasePeakIntensity(scanIndex.BasePeakIntensity());
  SetBasePeakMass(scanIndex.BasePeakMass());
  SetLowMass(scanIndex.LowMass());
  SetHighMass(scanIndex.HighMass());
  SetCycleNumber(scanIndex.CycleNumber());
  SetScanEventNumber(scanIndex.ScanTypeRawIndex());
  SetSegmentNumber(scanIndex.ScanSegment());
  // Unsigned, so the shift fills with zeros. The low and the high 16 bits are passed on as two
  // numbers: 0x00020015 gives 21 and 2.
  const auto packetType = static_cast<std::uint32_t>(scanIndex.PacketType());
  SetIsCentroidScan(PacketHelper::IsCentroidScan(static_cast<std::int32_t>(packetType & 0xFFFFu),
                                                 static_cast<std::int32_t>(packetType >> 16)));
  // These values are not taken from this kind of record, so they are set to a plain zero.
  SetFrequency(0.0);
  SetAbsorbanceUnitScale(0.0);
  SetWavelengthStep(0.0);
  SetIsUniformTime(false);
}

WrappedScanStatistics::WrappedScanStatistics(const StructWrappers::Scan::UvScanIndex& scanIndex) {
  SetScanNumber(scanIndex.ScanNumber());
  SetPacketType(scanIndex.PacketType());
  SetPacketCount(scanIndex.NumberPackets());
  SetNumberOfChannels(scanIndex.NumberOfChannels());
  SetStartTime(scanIndex.StartTime());
  SetShortWavelength(scanIndex.ShortWavelength());
  SetLongWavelength(scanIndex.LongWavelength());
  SetTIC(scanIndex.Tic());
  SetFrequency(scanIndex.Frequency());
  SetIsUniformTime(scanIndex.IsUniformTime());
  const auto packetType = static_cast<std::uint32_t>(scanIndex.PacketType());
  // Here the high half is not passed on: 0x00020015 gives 21 and 0.
  SetIsCentroidScan(PacketHelper::IsCentroidScan(static_cast<std::int32_t>(packetType & 0xFFFFu), 0));
  SetAbsorbanceUnitScale(0.0);
  SetWavelengthStep(0.0);
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
