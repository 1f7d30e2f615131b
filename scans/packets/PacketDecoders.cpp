#include "scans/packets/PacketDecoders.h"

#include "base/Exceptions.h"
#include "data/core/EnumMembers.h"
#include "data/spectra/SpectrumPacketType.h"
#include "scans/packets/AdvancedCentroidPackets.h"
#include "scans/packets/AdvancedProfilePackets.h"
#include "scans/packets/DetectorPackets.h"
#include "scans/packets/FlatCentroidPackets.h"
#include "scans/packets/ProfileIndexPackets.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

using Data::SpectrumPacketType;

namespace {

// A code without a member is named by its number, as every enumeration value is.
std::string MemberName(std::int32_t code) { return Data::EnumMemberName(static_cast<SpectrumPacketType>(code)); }

[[noreturn]] void NotImplemented(std::int32_t code) {
  throw Data::NotImplementedException(MemberName(code) + " is not yet implemented");
}

std::shared_ptr<IMsPacket> Create(std::int32_t code,
                                  const std::shared_ptr<const Facade::Interfaces::IMemoryReader>& viewer,
                                  std::int64_t dataOffset, const Data::Interfaces::IMsScanIndexAccess& scanIndex,
                                  std::int32_t fileRevision, const MsPacketOptions& o, bool single) {
  if (!viewer) throw Data::ArgumentNullException("viewer");
  const Facade::Interfaces::IMemoryReader& r = *viewer;
  switch (code) {
    case 0:
    case 3:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
      return std::make_shared<ProfSpPkt>(r, dataOffset, scanIndex, fileRevision, single);
    case 1:
      return std::make_shared<LowResSpDataPkt>(r, dataOffset, scanIndex, fileRevision);
    case 2:
      return std::make_shared<HrSpDataPkt>(r, dataOffset, scanIndex, fileRevision, o.IncludeRefPeaks);
    case 5:
      return std::make_shared<StandardAccuracyPacket>(r, dataOffset, scanIndex, fileRevision,
                                                      o.MassCalibrators ? o.MassCalibrators() : std::vector<double>{});
    case 14:
      return std::make_shared<ProfSpPkt2>(r, dataOffset, scanIndex, fileRevision, single);
    case 15:
      return std::make_shared<LowResSpDataPkt2>(r, dataOffset, scanIndex, fileRevision);
    case 16:
      return std::make_shared<ProfSpPkt3>(r, dataOffset, scanIndex, fileRevision, single);
    case 17:
      return std::make_shared<LowResSpDataPkt3>(r, dataOffset, scanIndex, fileRevision, single);
    case 18:
      return std::make_shared<LinearTrapCentroidPacket>(viewer, dataOffset, fileRevision, o.IncludeRefPeaks,
                                                        PacketFeatures::None);
    case 19:
      return std::make_shared<LinearTrapProfilePacket>(viewer, dataOffset, fileRevision, o.IncludeRefPeaks,
                                                       o.Features | PacketFeatures::Profile, o.ZeroPadding);
    case 20:
      return std::make_shared<FtCentroidPacket>(viewer, dataOffset, fileRevision, o.IncludeRefPeaks, o.Features);
    case 21:
      return std::make_shared<FtProfilePacket>(viewer, dataOffset, o.MassCalibrators, fileRevision, o.IncludeRefPeaks,
                                               o.Features);
    case 24:
      return std::make_shared<LowResSpDataPkt4>(r, dataOffset, scanIndex, fileRevision, single);
    default:
      NotImplemented(code);
  }
}

}  // namespace

std::shared_ptr<IMsPacket> PacketDecoders::CreateMsPacket(
    std::int32_t packetType, std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer, std::int64_t dataOffset,
    const Data::Interfaces::IMsScanIndexAccess& scanIndex, std::int32_t fileRevision, const MsPacketOptions& options) {
  if (packetType > 24 || packetType < 0) return nullptr;
  return Create(packetType, viewer, dataOffset, scanIndex, fileRevision, options, false);
}

std::shared_ptr<IMsPacket> PacketDecoders::CreateSingleScanPacket(
    std::int32_t packetType, std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer,
    const Data::Interfaces::IMsScanIndexAccess& scanIndex, std::int32_t fileRevision, const MsPacketOptions& options,
    std::int64_t startAddress) {
  if (packetType == 3 || (packetType >= 8 && packetType <= 13) || packetType > 24 || packetType < 0) {
    throw Data::NotImplementedException(MemberName(packetType) + " not supported");
  }
  return Create(packetType, viewer, startAddress, scanIndex, fileRevision, options, true);
}

std::shared_ptr<ISimpleMsPacket> PacketDecoders::CreateSimpleMsPacket(
    std::int32_t packetType, std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer, std::int64_t dataOffset,
    std::int32_t fileRevision, const MsPacketOptions& options) {
  if (packetType > 24) return nullptr;
  if (packetType == 19) {
    return std::make_shared<SimplifiedLinearTrapProfilePacket>(std::move(viewer), dataOffset, fileRevision,
                                                               options.IncludeRefPeaks,
                                                               options.Features | PacketFeatures::Profile);
  }
  if (packetType == 20) {
    return std::make_shared<SimplifiedFtCentroidPacket>(std::move(viewer), dataOffset, fileRevision,
                                                        options.IncludeRefPeaks, options.Features);
  }
  throw Data::NotImplementedException();
}

std::shared_ptr<IPacket> PacketDecoders::CreateUvPacket(const Facade::Interfaces::IMemoryReader& viewer,
                                                        std::shared_ptr<const Scan::UvScanIndex> scanIndex,
                                                        std::int32_t fileRevision, bool isPdaScan,
                                                        std::int32_t channelNum) {
  if (!scanIndex) throw Data::ArgumentNullException("scanIndex");
  if (isPdaScan) {
    const std::int64_t offset = scanIndex->DataOffset();
    return std::make_shared<AdjustableScanRateProfilePacket>(viewer, offset, fileRevision, std::move(scanIndex));
  }
  switch (scanIndex->PacketType() & 0xFFFF) {
    case 8:
    case 12:
      return std::make_shared<ChannelUvPacket>(viewer, fileRevision, std::move(scanIndex), channelNum);
    case 13:
      return std::make_shared<MsAnalogPacket>(viewer, fileRevision, std::move(scanIndex), channelNum);
    default:
      throw Data::InvalidOperationException("Unknown UV/PDA packet type");
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
