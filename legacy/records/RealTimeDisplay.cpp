/*
 * Decodes the stored real-time display settings into in-memory structs, one Load per record. Each
 * Load starts at the given position, moves a running offset past what it reads and returns the
 * bytes consumed, so a parent finds its next child by adding each result to its own offset.
 * RealTimeSpecInformation and RealTimeChroInformation are the two parents, and the calls inside
 * them follow the stored order and cannot be swapped. The file revision is handed down because the
 * label, colour and trace layouts, and so the place of whatever follows them, depend on it.
 */
#include "legacy/records/RealTimeDisplay.h"

#include "legacy/records/LegacyReading.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using LegacyReading::Block;
namespace S = FileIoStructs;

namespace {

// The stored size of a versioned record at `fileRevision`; every table here has a row for
// revision 0.
std::size_t StoredSize(const S::MarshalledSizes& sizes, std::int32_t fileRevision) {
  // The rows run from the newest revision to the oldest, so the last one serves when no row
  // matches. With the chromatogram label table, revision 20 gives 64 bytes and revision 10 gives
  // 48.
  return static_cast<std::size_t>(sizes.SizeFor(fileRevision).value_or(sizes[sizes.Count() - 1].Size));
}

}  // namespace

std::int64_t AxisParm::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  {
    // A stored flag takes four bytes, which is why OffsetAmt starts at 8. Constructing the block
    // also moves the offset past the 16 bytes, to where the title begins.
    const Block b(reader, at, S::AxisParmStruct::kSize);
    info_.ShowLabel = b.Get<std::int32_t>(0);
    info_.OffsetAxis = b.Bool(4);
    info_.OffsetAmt = b.Get<double>(8);
  }
  // The title has no fixed length, so the result is 16 plus whatever the string took.
  title_ = Readers::ReadStringExt(reader, at);
  return at - position;
}

std::int64_t RtChroNorm::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  const Block b(reader, at, S::RtChroNormStruct::kSize);
  info_.IntensityMin = b.Get<double>(0);
  info_.IntensityMax = b.Get<double>(8);
  info_.NormType = b.Get<std::int32_t>(16);
  info_.FixScale = b.Bool(20);
  return at - position;
}

std::int64_t RtChroLabel::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  // The size has to follow the revision: taking 64 bytes from a revision 10 file would swallow the
  // first 16 bytes of the RtChroOther record that comes next.
  const Block b(reader, at, StoredSize(S::RtChroLabelStruct::kMarshalledSizes, fileRevision));
  // Filling a fresh struct leaves the fields a revision lacks at their defaults, even if this
  // object was loaded before from a newer file.
  S::RtChroLabelStruct label;
  label.LabelTime = b.Bool(0);
  label.LabelScan = b.Bool(4);
  label.LabelBase = b.Bool(8);
  label.LabelFlags = b.Bool(12);
  label.LabelOffsetOn = b.Bool(16);
  label.Rotate = b.Bool(20);
  label.Boxed = b.Bool(24);
  // The seven flags end at byte 28, and four bytes of padding bring this double to a multiple of
  // eight.
  label.LabelOffset = b.Get<double>(32);
  label.LabelThreshold = b.Get<double>(40);
  if (fileRevision >= 15) {
    label.LabelArea = b.Bool(48);
    label.LabelSN = b.Bool(52);
    label.LabelHeight = b.Bool(56);
  }
  // Before revision 52 these four bytes are padding.
  if (fileRevision >= 52) label.RTPrecision = b.Get<std::int32_t>(60);
  info_ = label;
  return at - position;
}

std::int64_t RtChroOther::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  const Block b(reader, at, S::RtChroOtherStruct::kSize);
  info_.TimeRangeStart = b.Get<double>(0);
  info_.TimeRangeEnd = b.Get<double>(8);
  info_.SmoothingEnabled = b.Bool(16);
  info_.SmoothType = b.Get<std::int32_t>(20);
  info_.SmoothingPts = b.Get<std::int32_t>(24);
  info_.BackDropColor = b.Get<std::uint32_t>(28);
  return at - position;
}

std::int64_t RtChroStyle::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  const Block b(reader, at, S::RtChroStyleStruct::kSize);
  info_.Overlay = b.Bool(0);
  info_.Elevation = b.Get<double>(8);
  info_.Skew = b.Get<double>(16);
  info_.DrawBackdrop = b.Bool(24);
  info_.ChroStyle = b.Get<std::int32_t>(28);
  return at - position;
}

std::int64_t RtSpecNorm::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  const Block b(reader, at, S::RtSpecNormStruct::kSize);
  info_.YMin = b.Get<double>(0);
  info_.YMax = b.Get<double>(8);
  info_.NormType = b.Get<std::int32_t>(16);
  info_.ScaleAllSame = b.Bool(20);
  return at - position;
}

std::int64_t RtSpecColor::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  const Block b(reader, at, StoredSize(S::RtSpecColorStruct::kMarshalledSizes, fileRevision));
  S::RtSpecColorStruct color;
  color.RegularColor = b.Get<std::uint32_t>(0);
  color.SaturatedColor = b.Get<std::uint32_t>(4);
  color.ProfileColor = b.Get<std::uint32_t>(8);
  color.ZeroColor = b.Get<std::uint32_t>(12);
  color.HundredColor = b.Get<std::uint32_t>(16);
  // A revision 38 block has 20 bytes, so offsets 20 and 24 would lie beyond it; both colours then
  // stay 0.
  if (fileRevision >= 39) {
    color.ExceptionColor = b.Get<std::uint32_t>(20);
    color.ReferenceColor = b.Get<std::uint32_t>(24);
  }
  info_ = color;
  return at - position;
}

std::int64_t RtSpecLabel::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  const Block b(reader, at, S::RtSpecLabelStruct::kSize);
  info_.LabelMass = b.Bool(0);
  info_.LabelDecimals = b.Get<std::int32_t>(4);
  info_.LabelFlags = b.Bool(8);
  info_.LabelOffset = b.Bool(12);
  info_.Rotate = b.Bool(16);
  info_.Boxed = b.Bool(20);
  info_.Digits = b.Get<double>(24);
  info_.LabelThreshold = b.Get<double>(32);
  return at - position;
}

std::int64_t RtSpecOther::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  const Block b(reader, at, S::RtSpecOtherStruct::kSize);
  info_.SmoothingEnabled = b.Bool(0);
  info_.SmoothType = b.Get<std::int32_t>(4);
  info_.SmoothingPts = b.Get<std::int32_t>(8);
  info_.BkgRgn1Active = b.Bool(12);
  info_.BkgRgn1LoTime = b.Get<double>(16);
  info_.BkgRgn1HiTime = b.Get<double>(24);
  info_.BkgRgn2Active = b.Bool(32);
  // Four bytes of padding follow the flag at 32, so the times of the second region start at 40 and
  // not at 36.
  info_.BkgRgn2LoTime = b.Get<double>(40);
  info_.BkgRgn2HiTime = b.Get<double>(48);
  info_.Average = b.Bool(56);
  return at - position;
}

std::int64_t RtSpecRanges::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  const Block b(reader, at, S::RtSpecRangesStruct::kSize);
  info_.MassRangeLow = b.Get<double>(0);
  info_.MassRangeHigh = b.Get<double>(8);
  info_.FixScale = b.Bool(16);
  info_.ScaleVal = b.Get<double>(24);
  info_.XstartAsterisk = b.Bool(32);
  info_.XendAsterisk = b.Bool(36);
  return at - position;
}

std::int64_t ChroTrace::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  {
    const Block b(reader, at, S::ChroTraceStruct::kSize1);
    // Also resets the second trace type and the operator, which the 40-byte layout does not hold;
    // an operator of 0 is Blank.
    info_ = {};
    info_.Enable = b.Bool(0);
    info_.TraceType = b.Get<std::int32_t>(4);
    // Bytes 8 to 15 are passed over: the list read after the record brings its own count.
    info_.RangeScale = b.Get<double>(16);
    info_.Delay = b.Get<double>(24);
    info_.TraceColor = b.Get<std::uint32_t>(32);
  }
  massRanges_ = LegacyReading::ReadMassRanges(reader, at);
  // The filter lies between the two range lists, so its length is needed to find the second one.
  at += filter_.Load(reader, at, fileRevision);
  // Cleared first, so that loading a file below revision 25 does not keep the list of an earlier
  // one.
  massRanges2_.clear();
  if (fileRevision >= 25) massRanges2_ = LegacyReading::ReadMassRanges(reader, at);
  return at - position;
}

std::int64_t RealTimeSpecInformation::Load(const IMemoryReader& reader, std::int64_t position,
                                           std::int32_t fileRevision) {
  std::int64_t at = position;
  {
    const Block b(reader, at, S::RealTimeSpecInfoStruct::kSize);
    info_.SpectrumStyle = b.Get<std::int32_t>(0);
    info_.Split = b.Bool(4);
    info_.Splits = b.Get<std::int32_t>(8);
  }
  // Each part begins where the one before it ended, so a single wrong length shifts everything
  // after it.
  at += x_.Load(reader, at, fileRevision);
  at += y_.Load(reader, at, fileRevision);
  at += z_.Load(reader, at, fileRevision);
  at += filter_.Load(reader, at, fileRevision);
  at += norm_.Load(reader, at, fileRevision);
  at += color_.Load(reader, at, fileRevision);
  at += label_.Load(reader, at, fileRevision);
  at += other_.Load(reader, at, fileRevision);
  at += ranges_.Load(reader, at, fileRevision);
  return at - position;
}

std::int64_t RealTimeChroInformation::Load(const IMemoryReader& reader, std::int64_t position,
                                           std::int32_t fileRevision) {
  std::int64_t at = position;
  {
    const Block b(reader, at, S::RealTimeChroInfoStruct::kSize);
    info_.SplitTimeRange = b.Bool(0);
    info_.Splits = b.Get<std::int32_t>(4);
  }
  // There is no z axis and no filter at this level: the filters belong to the single traces, which
  // come last.
  at += x_.Load(reader, at, fileRevision);
  at += y_.Load(reader, at, fileRevision);
  at += norm_.Load(reader, at, fileRevision);
  at += label_.Load(reader, at, fileRevision);
  at += other_.Load(reader, at, fileRevision);
  at += style_.Load(reader, at, fileRevision);
  // A trace is at least its record and the count of its mass ranges.
  traces_ = LegacyReading::LoadArray<ChroTrace>(reader, at, fileRevision, S::ChroTraceStruct::kSize1 + 4);
  return at - position;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
