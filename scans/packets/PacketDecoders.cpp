/*
 * Turns a numeric packet type into the decoder object that reads it. The two full
 * mass-spectrometer entry points differ in which codes they refuse and in the single-scan flag,
 * then share one switch, Create, so a new type is added there once. The simple and UV entry points
 * choose on their own and never reach that switch. No state is kept between calls: the reader,
 * scan index, revision and options all come from the caller and are passed on to the decoder's
 * constructor, where any decoding error arises.
 */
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

// Being noreturn, it lets the default branch of Create end without returning a value.
[[noreturn]] void NotImplemented(std::int32_t code) {
  throw Data::NotImplementedException(MemberName(code) + " is not yet implemented");
}

// Shared by the full and single-scan entry points, which check the code's range first. Decoders
// that take `r` get a plain reference and no share in the reader's ownership, while the advanced
// ones get the shared pointer itself. `single` reaches only the decoders whose constructors take
// it; for the others the flag has no effect here.
std::shared_ptr<IMsPacket> Create(std::int32_t code,
                                  const std::shared_ptr<const Facade::Interfaces::IMemoryReader>& viewer,
                                  std::int64_t dataOffset, const Data::Interfaces::IMsScanIndexAccess& scanIndex,
                                  std::int32_t fileRevision, const MsPacketOptions& o, bool single) {
  if (!viewer) throw Data::ArgumentNullException("viewer");
  const Facade::Interfaces::IMemoryReader& r = *viewer;
  using Type = Data::SpectrumPacketType;
  switch (static_cast<Type>(code)) {
    case Type::ProfileSpectrum:
    case Type::ProfileIndex:
    case Type::PdaUvDiscreteChannel:
    case Type::PdaUvDiscreteChannelIndex:
    case Type::PdaUvScannedSpectrum:
    case Type::PdaUvScannedSpectrumIndex:
    case Type::UvChannel:
    case Type::MassSpecAnalog:
      return std::make_shared<ProfSpPkt>(r, dataOffset, scanIndex, fileRevision, single);
    case Type::LowResolutionSpectrum:
      return std::make_shared<LowResSpDataPkt>(r, dataOffset, scanIndex, fileRevision);
    case Type::HighResolutionSpectrum:
      return std::make_shared<HrSpDataPkt>(r, dataOffset, scanIndex, fileRevision, o.IncludeRefPeaks);
    case Type::StandardAccurateSpectrum:
      // Calling an empty std::function throws, so a missing calibration source becomes an empty
      // coefficient list. The calibration is fetched here, at construction, whereas
      // FtProfilePacket receives the function itself.
      return std::make_shared<StandardAccuracyPacket>(r, dataOffset, scanIndex, fileRevision,
                                                      o.MassCalibrators ? o.MassCalibrators() : std::vector<double>{});
    case Type::ProfileSpectrumType2:
      return std::make_shared<ProfSpPkt2>(r, dataOffset, scanIndex, fileRevision, single);
    case Type::LowResolutionSpectrumType2:
      return std::make_shared<LowResSpDataPkt2>(r, dataOffset, scanIndex, fileRevision);
    case Type::ProfileSpectrumType3:
      return std::make_shared<ProfSpPkt3>(r, dataOffset, scanIndex, fileRevision, single);
    case Type::LowResolutionSpectrumType3:
      return std::make_shared<LowResSpDataPkt3>(r, dataOffset, scanIndex, fileRevision, single);
    case Type::LinearTrapCentroid:
      // The caller's feature choice is not used for this type; None is passed whatever o.Features
      // holds.
      return std::make_shared<LinearTrapCentroidPacket>(viewer, dataOffset, fileRevision, o.IncludeRefPeaks,
                                                        PacketFeatures::None);
    case Type::LinearTrapProfile:
      // The profile bit is forced on even if the caller left it out: a request for
      // NoiseAndBaseline (1) becomes 1 | 8 = 9. This is also the one decoder that receives
      // ZeroPadding.
      return std::make_shared<LinearTrapProfilePacket>(viewer, dataOffset, fileRevision, o.IncludeRefPeaks,
                                                       o.Features | PacketFeatures::Profile, o.ZeroPadding);
    case Type::FtCentroid:
      return std::make_shared<FtCentroidPacket>(viewer, dataOffset, fileRevision, o.IncludeRefPeaks, o.Features);
    case Type::FtProfile:
      return std::make_shared<FtProfilePacket>(viewer, dataOffset, o.MassCalibrators, fileRevision, o.IncludeRefPeaks,
                                               o.Features);
    case Type::LowResolutionSpectrumType4:
      return std::make_shared<LowResSpDataPkt4>(r, dataOffset, scanIndex, fileRevision, single);
    default:
      NotImplemented(code);
  }
}

}  // namespace

std::shared_ptr<IMsPacket> PacketDecoders::CreateMsPacket(
    std::int32_t packetType, std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer, std::int64_t dataOffset,
    const Data::Interfaces::IMsScanIndexAccess& scanIndex, std::int32_t fileRevision, const MsPacketOptions& options) {
  // Runs before the null check on the reader, so a code outside 0 to 24 gives null even with a
  // null reader, while a null reader with a code in range throws.
  if (packetType > 24 || packetType < 0) return nullptr;
  return Create(packetType, viewer, dataOffset, scanIndex, fileRevision, options, false);
}

std::shared_ptr<IMsPacket> PacketDecoders::CreateSingleScanPacket(
    std::int32_t packetType, std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer,
    const Data::Interfaces::IMsScanIndexAccess& scanIndex, std::int32_t fileRevision, const MsPacketOptions& options,
    std::int64_t startAddress) {
  // An unsupported code throws here, where CreateMsPacket would return null or go on to Create.
  // Callers can thus count on a packet or an exception, never on null.
  if (packetType == 3 || (packetType >= 8 && packetType <= 13) || packetType > 24 || packetType < 0) {
    throw Data::NotImplementedException(MemberName(packetType) + " not supported");
  }
  return Create(packetType, viewer, startAddress, scanIndex, fileRevision, options, true);
}

std::shared_ptr<ISimpleMsPacket> PacketDecoders::CreateSimpleMsPacket(
    std::int32_t packetType, std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer, std::int64_t dataOffset,
    std::int32_t fileRevision, const MsPacketOptions& options) {
  // Only codes above 24 give null. Negative ones pass this test, match neither branch below and
  // end in the exception, as do the other codes up to 24.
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
    // The offset is taken while this function still holds the index, whose pointer is then handed
    // over to the packet.
    const std::int64_t offset = scanIndex->DataOffset();
    return std::make_shared<AdjustableScanRateProfilePacket>(viewer, offset, fileRevision, std::move(scanIndex));
  }
  // Only the low half of the word names the type, so 0x0001000C is handled as 12.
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
