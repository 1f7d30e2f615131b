/*
 * Serves the scans of UV, analog and PDA detectors, with intensities rescaled according to the
 * instrument's absorbance unit. Initialize opens the packet view and loads the scan index of a
 * finished file; for a file in acquisition it only prepares the buffers, and RefreshViewOfFile
 * does the loading. Load also settles an unknown absorbance unit, which the packet methods later
 * read to choose their factor. GetPacket turns a scan number into an index entry, decodes it as a
 * channel or PDA packet and rescales the result. Scans can therefore be asked for only after an
 * index has been loaded.
 */
#include "devices/uv/UvDevice.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/io/StreamHelper.h"
#include "container/shared/FieldNames.h"
#include "scans/packets/DetectorPackets.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Facade::Constants::AbsorbanceUnits;
using Facade::Constants::VirtualDeviceTypes;

// The base is constructed before the members, so it must get rawFileName as a plain copy; the move
// into rawFileName_ comes last.
UvDevice::UvDevice(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
                   const StructWrappers::VirtualControllerInfo& deviceInfo, std::string rawFileName,
                   std::int32_t fileRevision, bool inAcquisition, bool oldRev)
    : DeviceBase(std::move(manager), loaderId, deviceInfo, rawFileName, fileRevision, inAcquisition, oldRev),
      isInAcquisition_(inAcquisition),
      oldRev_(oldRev),
      rawFileName_(std::move(rawFileName)) {}

std::shared_ptr<IDevice> UvDevice::Initialize() {
  CheckDeviceOffset();
  BaseDataInitialization();
  if (isInAcquisition_) {
    // The scan index is first read by the refresh.
    peakDataBufferInfo_ = OpenBufferInfo(FileIoStructs::FieldNames::MapNamePeakDataPostfix);
    scanIndexBufferInfo_ = OpenBufferInfo(FileIoStructs::FieldNames::MapNameUvScanIndexPostfix);
  } else if (!oldRev_) {
    // A finished file of an old revision skips this branch and leaves Initialize with neither a
    // packet view nor an index.
    uvPacketViewer_ = OpenViewAt(GetRunHeader()->PacketPos(), "UV packet data");
    Load(RawDataViewer(), OffsetOfTheEndOfDeviceCommonInfo(), FileRevision());
  }
  // Needs the device to be owned by a shared_ptr already; otherwise shared_from_this throws.
  return shared_from_this();
}

std::int64_t UvDevice::Load(const std::shared_ptr<const Facade::Interfaces::IMemoryReader>& reader,
                            std::int64_t offset, std::int32_t fileRevision) {
  if (!reader) throw Data::ArgumentNullException("reader");
  const auto header = GetRunHeader();
  // SpectrumPos counts from the start of the file, while the reader counts from its InitialOffset.
  // Position 5000 in a view that begins at 1200 becomes 3800.
  std::int64_t start = 0;
  // The position is the file's to say: one that no view can hold is damage, not arithmetic.
  if (__builtin_sub_overflow(header->SpectrumPos(), reader->InitialOffset(), &start)) {
    throw Data::ArgumentOutOfRangeException(
        "offset", fmt::format("The scan index position {} lies outside the file.", header->SpectrumPos()));
  }
  // With no scans and no stored position the subtraction says nothing useful, so the device's data
  // is taken to end right after the common info.
  if (header->NumSpectra() == 0 && header->SpectrumPos() == 0) start = OffsetOfTheEndOfDeviceCommonInfo();
  // Built apart from scanIndices_ and swapped in only once the checks have passed, so an exception
  // up to that point leaves the old index in use.
  auto indices = std::make_shared<StructWrappers::Scan::UvScanIndices>(Manager(), header->NumSpectra());
  // Moves start from the beginning of the index to its end.
  start += indices->Load(*reader, start, fileRevision);
  // An empty index reads nothing, so nothing has checked its position: the distance back to
  // `offset` may not exist either.
  std::int64_t consumed = 0;
  if (__builtin_sub_overflow(start, offset, &consumed)) {
    throw Data::ArgumentOutOfRangeException(
        "offset", fmt::format("The scan index position {} lies outside the file.", header->SpectrumPos()));
  }
  if (scanIndices_) scanIndices_->Dispose();
  scanIndices_ = std::move(indices);
  if (header->NumSpectra() > 0) FixUpAbsorbanceUnit();
  // Back to a position in the file: an index of 200 bytes at 3800 in a view beginning at 1200 ends
  // at 5200.
  SetOffsetOfEndOfDevice(start + reader->InitialOffset());
  // Counted from the caller's offset and not from the index, so a gap between the two is included:
  // an end at 4000 with offset 1000 gives 3000.
  return consumed;
}

std::shared_ptr<StructWrappers::Scan::UvScanIndex> UvDevice::GetUvIndex(std::int32_t scanNumber) const {
  return scanIndices_->Item(GetValidIndexIntoScanIndices(scanNumber));
}

double UvDevice::GetRetentionTime(std::int32_t scanNumber) { return GetUvIndex(scanNumber)->StartTime(); }

std::int32_t UvDevice::GetValidIndexIntoScanIndices(std::int32_t scanNumber) const {
  const auto header = GetRunHeader();
  // Without a header both bounds are 0, which leaves scan 0 as the only number that can pass the
  // range test.
  const std::int32_t first = header ? header->FirstSpectrum() : 0;
  const std::int32_t last = header ? header->LastSpectrum() : 0;
  const std::int64_t position = static_cast<std::int64_t>(scanNumber) - first;
  // The header may count more scans than there are index records, hence the third test. With scans
  // 1 to 100 and 60 records, scan 60 maps to position 59 and scan 61 is refused.
  if (scanNumber < first || scanNumber > last || position >= ScanIndexCount()) {
    throw Data::Exception(fmt::format("The scan nummber must be >= {0} and <= {1}.", first, last));
  }
  return static_cast<std::int32_t>(position);
}

namespace {

// A detector packet whose segments were rescaled by the device: the decoders hand out their
// segments read-only, so the scaled copy and the decoded packet's own extras travel together.
class ScaledPacket : public StructWrappers::Packets::IPacket {
 public:
  ScaledPacket(std::shared_ptr<StructWrappers::Packets::IPacket> decoded,
               std::vector<StructWrappers::Packets::SegmentData> segments)
      : decoded_(std::move(decoded)), segments_(std::move(segments)) {}
  const std::vector<StructWrappers::Packets::SegmentData>& SegmentPeaks() const override { return segments_; }
  std::shared_ptr<const StructWrappers::Scan::IScanIndex> Index() const override { return decoded_->Index(); }
  // For the extras of the decoded packet; the scaled values are those of SegmentPeaks above.
  const StructWrappers::Packets::IPacket& Decoded() const { return *decoded_; }

 private:
  std::shared_ptr<StructWrappers::Packets::IPacket> decoded_;
  std::vector<StructWrappers::Packets::SegmentData> segments_;
};

// An entry whose channel is not in the scan.
class EmptyPacket : public StructWrappers::Packets::IPacket {
 public:
  explicit EmptyPacket(std::shared_ptr<const StructWrappers::Scan::IScanIndex> index) : index_(std::move(index)) {}
  // Stays empty, so a caller can loop over the segments without a special case for a missing
  // channel.
  const std::vector<StructWrappers::Packets::SegmentData>& SegmentPeaks() const override { return segments_; }
  std::shared_ptr<const StructWrappers::Scan::IScanIndex> Index() const override { return index_; }

 private:
  std::shared_ptr<const StructWrappers::Scan::IScanIndex> index_;
  std::vector<StructWrappers::Packets::SegmentData> segments_;
};

}  // namespace

AbsorbanceUnits UvDevice::Unit() const {
  const auto identity = GetInstrumentId();
  // Unknown makes ChannelScaleFactor return 1 and PdaScale apply no unit factor.
  return identity ? identity->AbsorbanceUnit() : AbsorbanceUnits::Unknown;
}

std::shared_ptr<StructWrappers::Packets::IPacket> UvDevice::GetPacket(std::int32_t scanNumber,
                                                                      bool /*includeReferenceAndExceptionData*/,
                                                                      std::int32_t channelNumber,
                                                                      StructWrappers::Packets::PacketFeatures) {
  const auto index = GetUvIndex(scanNumber);
  if (!index) throw Data::ArgumentException(fmt::format("Scan index for scan {0}  is null!", scanNumber));
  // Only the low 16 bits name the packet type: 0x1000C is handled as type 12. GetChannelPacket
  // masks the value in the same way.
  const std::int32_t type = index->PacketType() & 0xFFFF;
  if (type == 8 || type == 12 || type == 13) return GetChannelPacket(index, channelNumber);
  // Every other type is decoded as a PDA scan, for which channelNumber has no effect.
  return GetPdaPacket(index);
}

std::shared_ptr<StructWrappers::Packets::IPacket> UvDevice::GetChannelPacket(
    const std::shared_ptr<StructWrappers::Scan::UvScanIndex>& index, std::int32_t channelNumber) const {
  if (!index) throw Data::ArgumentNullException("index");
  // Tested before the packet view, so a channel beyond the scan gives an empty packet even when no
  // view is open. A negative number passes this test and goes to the decoder as it is.
  if (channelNumber >= index->NumberOfChannels()) return std::make_shared<EmptyPacket>(index);
  if (!uvPacketViewer_) throw Data::InvalidOperationException("The packets of this device are not open.");
  std::shared_ptr<StructWrappers::Packets::IPacket> packet;
  switch (index->PacketType() & 0xFFFF) {
    case 8:
    case 12:
      packet = std::make_shared<StructWrappers::Packets::ChannelUvPacket>(*uvPacketViewer_, FileRevision(), index,
                                                                         channelNumber);
      break;
    case 13:
      packet = std::make_shared<StructWrappers::Packets::MsAnalogPacket>(*uvPacketViewer_, FileRevision(), index,
                                                                        channelNumber);
      break;
    default:
      throw Data::ArgumentException("Unknown UV/PDA packet type");
  }
  const double factor = ChannelScaleFactor(Unit());
  // Nothing to rescale: the decoder's own packet is returned and the entry's total stays as
  // stored.
  if (factor == 1.0) return packet;
  // A copy, because the decoder gives its segments out as const.
  std::vector<StructWrappers::Packets::SegmentData> segments = packet->SegmentPeaks();
  std::size_t points = 0;
  for (auto& segment : segments) {
    for (auto& peak : segment.DataPeaks()) peak.SetIntensity(peak.Intensity() * factor);
    points += segment.DataPeaks().size();
  }
  // The entry's total becomes the mean of its channels in the same unit as their values. It is
  // scaled once for the whole packet: each channel is a segment of its own, and scaling per
  // segment would raise the factor to the power of the channel count.
  if (!segments.empty()) {
    double tic = factor * index->Tic();
    // In Au, a total of 0.006 over 3 points becomes 6000 / 3 = 2000. Without points the total is
    // scaled but not divided.
    if (points > 0) tic /= static_cast<double>(points);
    index->SetTic(tic);
  }
  return std::make_shared<ScaledPacket>(std::move(packet), std::move(segments));
}

std::shared_ptr<StructWrappers::Packets::IPacket> UvDevice::GetPdaPacket(
    const std::shared_ptr<StructWrappers::Scan::UvScanIndex>& index) const {
  if (!uvPacketViewer_) throw Data::InvalidOperationException("The packets of this device are not open.");
  // Decoded for this call alone, so it is rescaled in place and keeps its own type: readers of
  // the statistics take the steps from its profile records.
  auto packet = std::make_shared<StructWrappers::Packets::AdjustableScanRateProfilePacket>(
      *uvPacketViewer_, index->DataOffset(), FileRevision(), index);
  const AbsorbanceUnits unit = Unit();
  auto& segments = packet->MutableSegmentPeaks();
  auto& profiles = packet->MutableIndices();
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    // Also written to the profile record, so that a reader of the packet finds the same scale of 1
    // that was used for the values.
    if (hwtPckDadFix_) profiles[i].SetAbsorbanceUnitScale(1.0);
    const double scale = PdaScale(unit, profiles[i].AbsorbanceUnitScale(), hwtPckDadFix_);
    // There can be more profile records than segments; those left over have no values to rescale.
    if (i >= segments.size()) continue;
    auto& peaks = segments[i].DataPeaks();
    if (scale != 1.0) {
      // PdaScale gives a divisor, unlike ChannelScaleFactor: in MilliAu with a stored scale of 1,
      // an intensity of 5 becomes 5 / 0.001 = 5000.
      for (auto& peak : peaks) peak.SetIntensity(peak.Intensity() / scale);
    }
    // A total of 10 with scale 0.001 and 200 peaks becomes 10 / 0.2 = 50. The test for peaks keeps
    // the divisor from being zero.
    if (!peaks.empty()) index->SetTic(index->Tic() / (scale * static_cast<double>(peaks.size())));
  }
  return packet;
}

// Settles the unit of an instrument that states none, from device type, model, run header revision
// and software version. The tests run from the most specific to the most general and the first
// match wins, so their order matters.
AbsorbanceUnits UvDevice::FixedAbsorbanceUnit(VirtualDeviceTypes deviceType, AbsorbanceUnits unit,
                                              const std::string& model, const std::string& softwareVersion,
                                              std::int16_t runHeaderRevision, bool& scaleFix) {
  // A unit settled by an earlier Load comes back unchanged, and scaleFix is left alone as well, so
  // loading again during acquisition keeps both results.
  if (unit != AbsorbanceUnits::Unknown) return unit;
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  const auto startsWith = [&](const char* prefix) { return model.rfind(prefix, 0) == 0; };
  if (deviceType == VirtualDeviceTypes::MsAnalogDevice || deviceType == VirtualDeviceTypes::AnalogDevice ||
      deviceType == VirtualDeviceTypes::UvDevice) {
    if (model == "LX4410") return AbsorbanceUnits::Au;
    if (startsWith("HP")) return AbsorbanceUnits::Au;
    if (startsWith("TolmundPDA")) return AbsorbanceUnits::MicroAu;
    // The software version counts only when the revision is not above 0: revision 0 with version
    // "99" gives MilliAu, revision 1 with the same version gives MicroAu.
    if (runHeaderRevision > 0) return AbsorbanceUnits::MicroAu;
    if (softwareVersion == "99" || softwareVersion.empty()) return AbsorbanceUnits::MilliAu;
    return AbsorbanceUnits::MicroAu;
  }
  if (startsWith("HP")) return AbsorbanceUnits::Au;
  // The same model prefix means MicroAu for the analog and UV types above, but MilliAu here.
  if (startsWith("TolmundPDA")) return AbsorbanceUnits::MilliAu;
  if (runHeaderRevision == 0 && softwareVersion == "99") {
    // The one case in which the scale stored in the profile records is to be ignored. The flag is
    // set here and not cleared in the other branches.
    scaleFix = true;
    return AbsorbanceUnits::MilliAu;
  }
  if (deviceType == VirtualDeviceTypes::PdaDevice) return AbsorbanceUnits::Au;
  return AbsorbanceUnits::OtherUnits;
}

// Multiplier that takes channel values to millionths of an absorbance unit: 0.002 in Au becomes
// 2000. Units not listed keep their values.
double UvDevice::ChannelScaleFactor(AbsorbanceUnits unit) {
  switch (unit) {
    case AbsorbanceUnits::Au:
      return 1000000.0;
    case AbsorbanceUnits::MilliAu:
      return 1000.0;
    default:
      return 1.0;
  }
}

double UvDevice::PdaScale(AbsorbanceUnits unit, double auScale, bool scaleFix) {
  double scale = scaleFix ? 1.0 : auScale;
  // Written as a negated comparison so that NaN is caught too. A scale of zero would otherwise end
  // up as a divisor in GetPdaPacket.
  if (!(scale > 0.0)) scale = 1.0;
  switch (unit) {
    case AbsorbanceUnits::Au:
    case AbsorbanceUnits::OtherAu:
    case AbsorbanceUnits::OtherUnits:
      return scale * 0.000001;
    case AbsorbanceUnits::MilliAu:
    case AbsorbanceUnits::MilliUnits:
      // A stored scale of 2 gives 0.002, so a value of 4 ends up as 2000.
      return scale * 0.001;
    default:
      return scale;
  }
}

void UvDevice::FixUpAbsorbanceUnit() {
  const auto identity = GetInstrumentId();
  const auto header = GetRunHeader();
  if (!identity || !header) return;
  // The unit goes into the instrument id, where Unit() finds it for each packet, and hwtPckDadFix_
  // is passed by reference to receive the scale fix.
  identity->SetAbsorbanceUnit(FixedAbsorbanceUnit(DeviceType(), identity->AbsorbanceUnit(), identity->Model(),
                                                  identity->SoftwareVersion(), header->Revision(), hwtPckDadFix_));
}

bool UvDevice::RefreshViewOfFile() {
  const auto header = GetRunHeader();
  if (!header || disposed_) return false;
  // Everything the ended writer wrote was read: what is shown is complete.
  if (IsInAcquisitionFile() && !FollowsStreams()) return true;
  if (!FollowsStreams()) return false;
  // Taken before the base class refresh, which can overwrite the header's record with newer
  // counts.
  const FileIoStructs::RunHeaderStruct previous = header->RunHeaderStruct();
  // A failed refresh goes back to the scans whose index records were read (none before the
  // first refresh, whatever the header counted when the device was made).
  const std::int32_t previousCount = std::min(header->NumSpectra(), ScanIndexCount());
  bool refreshed = false;
  try {
    if (DeviceBase::RefreshViewOfFile()) {
      const auto manager = Readers::MemoryMappedRawFileManager::Instance();
      // A stream of length zero cannot be mapped, so a missing viewer may only mean that nothing
      // has been written yet. This tells that case from a real failure.
      auto emptyStream = [&](const std::string& name) {
        return Readers::MemoryMappedFileHelper::IsFailedToMapAZeroLengthFile(
            Readers::StreamHelper::ConstructStreamId(LoaderId(), name));
      };
      // Read after the counts just read, so that they cover at least those scans.
      auto packets = manager->GetRandomAccessViewer(LoaderId(), header->DataPktFilename(), 0, 0, true,
                                                    Readers::DataFileAccessMode::OpenCreateReadLoaderId,
                                                    Readers::PersistenceMode::Persisted);
      if (packets || emptyStream(header->DataPktFilename())) {
        if (packets) {
          // The old view is closed only once the new one is open; if the stream is still empty,
          // the old one stays.
          if (Manager()) CloseView(uvPacketViewer_, *Manager());
          uvPacketViewer_ = packets;
        }
        auto index = Readers::MemoryMappedFileHelper::GetMemoryMappedViewer(
            nullptr, LoaderId(), header->SpectFilename(), true, Readers::DataFileAccessMode::OpenCreateReadLoaderId);
        if (index) {
          // Load comes before the exchange of acqDataViewer_, so if it throws, the previous index
          // view is still held.
          Load(index, 0, FileRevision());
          if (acqDataViewer_) acqDataViewer_->Dispose();
          acqDataViewer_ = index;
          refreshed = true;
        } else {
          // An empty index stream is a valid state only while the header counts no scans; with any
          // scan counted, the refresh has failed.
          refreshed = emptyStream(header->SpectFilename()) && header->NumSpectra() == 0;
        }
      }
    }
  } catch (const std::exception&) {
    refreshed = false;
  }
  if (!refreshed) {
    // Nothing new is shown: the header goes back to the scans that were read.
    FileIoStructs::RunHeaderStruct kept = previous;
    KeepCountsOfHeldRecords(kept);
    header->CopyRunHeaderStruct(kept);
    // Has to follow the copy, which overwrites LastSpectrum and leaves the count alone. The Held
    // variant also works when the record's acquisition flag is already cleared, where
    // SetNumSpectra would do nothing.
    header->SetNumSpectraHeld(previousCount);
  } else {
    NoteStreamsRead();
  }
  return refreshed;
}

void UvDevice::Dispose() {
  if (disposed_) return;
  // Set first, so that a second Dispose returns at once and RefreshViewOfFile opens no new views.
  disposed_ = true;
  if (scanIndices_) scanIndices_->Dispose();
  if (Manager()) {
    CloseView(uvPacketViewer_, *Manager());
    CloseView(acqDataViewer_, *Manager());
  }
  // Fetched before the base class is disposed, because the stream names are still needed to
  // release the two buffers afterwards.
  const auto header = GetRunHeader();
  DeviceBase::Dispose();
  if (!header) return;
  ReleaseBufferInfo(peakDataBufferInfo_, header->DataPktFilename());
  ReleaseBufferInfo(scanIndexBufferInfo_, header->SpectFilename());
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
