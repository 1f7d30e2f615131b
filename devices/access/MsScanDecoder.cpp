/*
 * Turns one scan held in memory into the form a caller asks for: simple or segmented scan,
 * centroid stream, noise data or extended data. The Decode methods get a new packet from
 * ReadMsPacket with a feature set chosen for that form, then convert it; the simplified and
 * segmented scans go through GetSegmentPeaks, which also counts the peaks. Failures differ by
 * method: a segmented scan comes back empty, advanced and extended data rethrow with a prefix, and
 * the others let the error through.
 */
#include "devices/access/MsScanDecoder.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "data/spectra/SegmentedScan.h"
#include "data/spectra/SimpleScan.h"
#include "devices/access/RawFileAccessBase.h"
#include "devices/adapters/CentroidStreamFactory.h"
#include "devices/ms/MassSpecDevice.h"
#include "scans/packets/ExtendedScanDataClass.h"
#include "scans/packets/PacketDecoders.h"
#include "scans/packets/PacketHelper.h"
#include "scans/packets/ProfileIndexPackets.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

using StructWrappers::Packets::PacketFeatures;
using StructWrappers::Packets::PacketHelper;
using StructWrappers::Packets::SegmentData;

// A null scanData becomes an empty buffer and is not refused here; only a missing index is.
MsScanDecoder::MsScanDecoder(const Data::SharedArray<std::uint8_t>& scanData, std::int64_t startAddress,
                             std::shared_ptr<const Data::Interfaces::IMsScanIndexAccess> index,
                             std::int32_t fileRevision)
    : index_(std::move(index)),
      reader_(std::make_shared<MemoryArrayReader>(scanData ? *scanData : std::vector<std::uint8_t>{})),
      version_(fileRevision),
      startAddress_(startAddress) {
  // Tests the member, because the parameter has been moved from. Each decode reads the packet type
  // through index_ without checking it again.
  if (!index_) throw Data::ArgumentNullException("index");
}

std::int64_t MsScanDecoder::SingleScanDataOffset(std::int64_t byteCount, std::int32_t packetCount,
                                                 std::int32_t version) {
  // By the rule given in the header, 1000 bytes with 3 index records start them at 1000 - 3 * 28 =
  // 916 for revision 64, and at 1000 - 3 * 20 = 940 for revision 63.
  return StructWrappers::Packets::GetOffset(byteCount, packetCount, version);
}

std::shared_ptr<StructWrappers::Packets::IMsPacket> MsScanDecoder::ReadMsPacket(
    bool includeReferenceAndExceptionData, PacketFeatures packetScanDataFeatures,
    const Data::SharedArray<double>& calibrators) const {
  StructWrappers::Packets::MsPacketOptions options;
  options.IncludeRefPeaks = includeReferenceAndExceptionData;
  options.Features = packetScanDataFeatures;
  options.ZeroPadding = true;
  // Standard-accuracy and FT profile packets calibrate with these; none is an empty list.
  const auto held = calibrators;
  // Captures the array handle by value, so the function stays valid if the packet calls it after
  // this method has returned.
  options.MassCalibrators = [held] { return held ? *held : std::vector<double>{}; };
  // The profile-index layouts find their records at the end of the bytes themselves (the
  // single-scan data offset); every other layout starts at the packet's address.
  return StructWrappers::Packets::PacketDecoders::CreateSingleScanPacket(LowPacketType(), reader_, *index_, version_,
                                                                         options, startAddress_);
}

std::vector<SegmentData> MsScanDecoder::GetSegmentPeaks(const Data::SharedArray<double>& calibrators,
                                                        std::int32_t& numSegments, std::int32_t& numAllPeaks,
                                                        bool includeReferenceAndExceptionData,
                                                        PacketFeatures features) const {
  // Cleared first, so that a missing packet leaves both counts at zero instead of what the caller
  // had in them.
  numSegments = 0;
  numAllPeaks = 0;
  const auto packet = ReadMsPacket(includeReferenceAndExceptionData, features, calibrators);
  if (!packet) return {};
  std::vector<SegmentData> segments = packet->SegmentPeaks();
  numSegments =
      static_cast<std::int32_t>(std::min<std::size_t>(segments.size(), std::numeric_limits<std::int32_t>::max()));
  // Summed in 64 bits and capped on the way out: three segments of 1,000,000,000 peaks make
  // 3,000,000,000, which is returned as 2,147,483,647 instead of wrapping to a negative count.
  std::int64_t peaks = 0;
  for (const auto& segment : segments) peaks += static_cast<std::int64_t>(segment.DataPeaks().size());
  numAllPeaks = static_cast<std::int32_t>(std::min<std::int64_t>(peaks, std::numeric_limits<std::int32_t>::max()));
  return segments;
}

std::shared_ptr<Data::Interfaces::ISimpleScanAccess> MsScanDecoder::DecodeSimplifiedCentroids(
    bool includeReferenceAndExceptionData) {
  const auto packet = ReadMsPacket(includeReferenceAndExceptionData, PacketFeatures::None, nullptr);
  // A missing packet is converted as an empty peak list, so it takes the same path as a scan
  // without label peaks.
  return DataModel::MassSpecDevice::LabelPeaksToSimpleScan(
      packet ? packet->LabelPeaks() : std::vector<StructWrappers::Packets::LabelPeak>{}, true);
}

std::shared_ptr<Data::Interfaces::ISimpleScanAccess> MsScanDecoder::DecodeSimplifiedScan(
    bool includeReferenceAndExceptionData, const Data::SharedArray<double>& calibrators) {
  std::int32_t numSegments = 0;
  std::int32_t numAllPeaks = 0;
  // A statement of its own, because it fills numAllPeaks, which the conversion below takes by
  // value.
  const auto segments = GetSegmentPeaks(calibrators, numSegments, numAllPeaks, includeReferenceAndExceptionData,
                                        PacketFeatures::Profile);
  return RawFileAccessBase::SegmentedDataToSimpleScan(numAllPeaks, segments);
}

std::shared_ptr<Data::Interfaces::IAdvancedPacketData> MsScanDecoder::DecodeAdvancedPacketData(
    bool includeReferenceAndExceptionData, const Data::SharedArray<double>& calibrators) {
  try {
    const auto packet = ReadMsPacket(includeReferenceAndExceptionData, PacketFeatures::All, calibrators);
    // A missing packet gives a default record, not null.
    if (!packet) return std::make_shared<DataModel::MassSpecDevice::AdvancedPacketData>();
    // Centroids and frequencies are converted on first use, once; the noise only comes with
    // packets that carry label peaks.
    return std::make_shared<DataModel::MassSpecDevice::AdvancedPacketData>(
        packet, PacketHelper::HasLabelPeaks(LowPacketType()));
  } catch (const std::exception& failure) {
    // Whatever standard exception came up leaves as a Data::Exception, with the original passed
    // along as its cause.
    throw Data::Exception(fmt::format("Error while retrieving noise and baseline data. {0}", failure.what()),
                          std::current_exception());
  }
}

std::shared_ptr<Data::Business::CentroidStream> MsScanDecoder::DecodeCentroidStream(
    bool includeReferenceAndExceptionPeaks) {
  // Takes the full feature set without Profile, since the stream is built from the label peaks
  // alone.
  const auto packet =
      ReadMsPacket(includeReferenceAndExceptionPeaks, PacketFeatures::All & ~PacketFeatures::Profile, nullptr);
  // Scan number and calibration stay unset: the decoder does not know the scan's event.
  return DataModel::CentroidStreamFactory::CreateCentroidStream(
      packet ? packet->LabelPeaks() : std::vector<StructWrappers::Packets::LabelPeak>{});
}

std::shared_ptr<Data::Business::SegmentedScan> MsScanDecoder::DecodeSegmentedScan(
    bool includeReferenceAndExceptionData, const Data::SharedArray<double>& coefficients) {
  try {
    std::int32_t numSegments = 0;
    std::int32_t numAllPeaks = 0;
    const auto segments =
        GetSegmentPeaks(coefficients, numSegments, numAllPeaks, includeReferenceAndExceptionData, PacketFeatures::All);
    return RawFileAccessBase::FormatSegmentedScan(index_->ScanNumber(), numSegments, numAllPeaks, segments);
  } catch (const std::exception&) {
    // A failed decode becomes an empty scan, not null and not an exception, and its cause is
    // dropped here.
    return std::make_shared<Data::Business::SegmentedScan>();
  }
}

std::shared_ptr<Data::Interfaces::IExtendedScanData> MsScanDecoder::DecodeExtendedScanData() {
  try {
    // The packet type is tested first, so a scan without label peaks is answered without decoding
    // its bytes.
    if (PacketHelper::HasLabelPeaks(LowPacketType())) {
      if (const auto packet = ReadMsPacket(false, PacketFeatures::None, nullptr)) return packet->ExtendedData();
    }
    // Reached for packet types without label peaks and also when no packet came back, so the
    // caller gets an object either way.
    return std::make_shared<StructWrappers::Packets::EmptyExtendedScanData>();
  } catch (const std::exception& failure) {
    throw Data::Exception(fmt::format("Error while decoding extended data: {0}", failure.what()),
                          std::current_exception());
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
