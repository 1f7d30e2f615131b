/*
 * Pairs each stored record of the display settings with a small class that loads it. The structs
 * hold the decoded values and state, as kSize, kSize1 or a table by revision, how many bytes a
 * file uses for them. That number is not the size of the struct in memory, since a stored flag
 * takes four bytes and a bool usually one, so sizeof cannot stand in for it. An object starts with
 * default values, is filled by Load and is then read through const references to its own members.
 * The two view classes at the end hold their parts by value and load them in file order.
 */
#pragma once
// The real-time display settings of an older single-file instrument file: the spectrum and
// chromatogram views with their axes, normalisation, labels, smoothing, style, colours, ranges
// and chromatogram traces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "container/io/MarshalledSizes.h"
#include "scans/events/Filter.h"
#include "scans/events/MassRangeStruct.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// The 16 stored bytes are the label choice at 0, the flag at 4 and the amount at 8. The axis title
// is not counted, because it follows as a string of its own length.
struct AxisParmStruct {
  static constexpr std::size_t kSize = 16;
  std::int32_t ShowLabel = 0;  // ShowAxisLabel
  bool OffsetAxis = false;
  double OffsetAmt = 0.0;
};

// Two doubles come first, then the type at 16 and the flag at 20, which fills the 24 bytes without
// a gap.
struct RtChroNormStruct {
  static constexpr std::size_t kSize = 24;
  double IntensityMin = 0.0;
  double IntensityMax = 0.0;
  std::int32_t NormType = 0;  // NormalizeType
  bool FixScale = false;
};

// 48 bytes below revision 15 (up to LabelThreshold), 64 from 15 (with the area, signal-to-noise
// and height labels), 64 from 52 (with the time precision in what was padding).
struct RtChroLabelStruct {
  // Rows go from the newest revision down and end with revision 0. The row for 52 repeats the size
  // 64, so the size alone does not tell whether RTPrecision was stored; Load tests the revision
  // for that.
  static constexpr MarshalledSizes kMarshalledSizes{{52, 64}, {15, 64}, {0, 48}};
  bool LabelTime = false;
  bool LabelScan = false;
  bool LabelBase = false;
  bool LabelFlags = false;
  bool LabelOffsetOn = false;
  bool Rotate = false;
  bool Boxed = false;
  double LabelOffset = 0.0;
  double LabelThreshold = 0.0;
  bool LabelArea = false;
  bool LabelSN = false;
  bool LabelHeight = false;
  // Stays 0 for a file below revision 52, which looks the same as a stored 0.
  std::int32_t RTPrecision = 0;
};

// The 32 bytes have no gaps: two doubles, the flag at 16, the type at 20, the points at 24 and the
// colour at 28.
struct RtChroOtherStruct {
  static constexpr std::size_t kSize = 32;
  double TimeRangeStart = 0.0;
  double TimeRangeEnd = 0.0;
  bool SmoothingEnabled = false;
  std::int32_t SmoothType = 0;  // SmoothingTypes
  std::int32_t SmoothingPts = 0;
  std::uint32_t BackDropColor = 0;
};

// Overlay is followed by four bytes of padding so that Elevation starts at 8; the flag at 24 and
// the style at 28 complete the 32 bytes.
struct RtChroStyleStruct {
  static constexpr std::size_t kSize = 32;
  bool Overlay = false;
  double Elevation = 0.0;
  double Skew = 0.0;
  bool DrawBackdrop = false;
  std::int32_t ChroStyle = 0;  // Style
};

// Laid out like RtChroNormStruct, but the flag at 20 is ScaleAllSame here and not FixScale.
struct RtSpecNormStruct {
  static constexpr std::size_t kSize = 24;
  double YMin = 0.0;
  double YMax = 0.0;
  std::int32_t NormType = 0;  // NormalizeType
  bool ScaleAllSame = false;
};

// 20 bytes below revision 39; from 39 with the exception and reference colours.
struct RtSpecColorStruct {
  // Five colours of four bytes make 20 and seven make 28, so the two sizes differ by just the two
  // added colours.
  static constexpr MarshalledSizes kMarshalledSizes{{39, 28}, {0, 20}};
  std::uint32_t RegularColor = 0;
  std::uint32_t SaturatedColor = 0;
  std::uint32_t ProfileColor = 0;
  std::uint32_t ZeroColor = 0;
  std::uint32_t HundredColor = 0;
  std::uint32_t ExceptionColor = 0;
  std::uint32_t ReferenceColor = 0;
};

// Six four-byte values reach byte 24, and two doubles complete the 40.
struct RtSpecLabelStruct {
  static constexpr std::size_t kSize = 40;
  bool LabelMass = false;
  std::int32_t LabelDecimals = 0;
  bool LabelFlags = false;
  // A flag here, whereas the LabelOffset of RtChroLabelStruct is a double.
  bool LabelOffset = false;
  bool Rotate = false;
  bool Boxed = false;
  // Stored as a double although LabelDecimals is an int32; reading it as four bytes would break
  // the offsets.
  double Digits = 0.0;
  double LabelThreshold = 0.0;
};

// The first region's flag is at 12, so its times follow at 16 without a gap. The second region's
// flag is at 32 and needs padding before its times at 40. Average at 56 is followed by four more
// bytes of padding, which gives 64.
struct RtSpecOtherStruct {
  static constexpr std::size_t kSize = 64;
  bool SmoothingEnabled = false;
  std::int32_t SmoothType = 0;  // SmoothingTypes
  std::int32_t SmoothingPts = 0;
  bool BkgRgn1Active = false;
  double BkgRgn1LoTime = 0.0;
  double BkgRgn1HiTime = 0.0;
  bool BkgRgn2Active = false;
  double BkgRgn2LoTime = 0.0;
  double BkgRgn2HiTime = 0.0;
  bool Average = false;
};

// Four of the 40 bytes are padding, between FixScale at 16 and ScaleVal at 24.
struct RtSpecRangesStruct {
  static constexpr std::size_t kSize = 40;
  double MassRangeLow = 0.0;
  double MassRangeHigh = 0.0;
  bool FixScale = false;
  double ScaleVal = 0.0;
  bool XstartAsterisk = false;
  bool XendAsterisk = false;
};

// A chromatogram trace. Files store the older 40-byte layout (enable flag, trace type, a mass
// range count, scale, delay and colour); the second trace and the operator that combine two
// traces are then blank.
struct ChroTraceStruct {
  // Counts the bytes in the file, including the eight from 8 to 15 that Load does not keep and the
  // four after the colour.
  static constexpr std::size_t kSize1 = 40;
  bool Enable = false;
  std::int32_t TraceType = 0;  // ChroTraceTypes
  double RangeScale = 0.0;
  double Delay = 0.0;
  std::uint32_t TraceColor = 0;
  // Load leaves this at 0, which is also the value of ChroMassRangeTrace, so a 0 here does not
  // show that a second trace was chosen.
  std::int32_t TraceType2 = 0;  // ChroTraceTypes
  std::int32_t Operator = 0;    // ChroTraceOperator
};

// Only the view's own three four-byte values; its axes, filter and other parts are separate
// records that follow it.
struct RealTimeSpecInfoStruct {
  static constexpr std::size_t kSize = 12;
  std::int32_t SpectrumStyle = 0;  // SpectrumStyle
  bool Split = false;
  std::int32_t Splits = 0;
};

// The flag is at 0 and Splits at 4, the reverse of nothing but a shorter form of the spectrum
// record, which puts its style first.
struct RealTimeChroInfoStruct {
  static constexpr std::size_t kSize = 8;
  bool SplitTimeRange = false;
  std::int32_t Splits = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using IMemoryReader = Facade::Interfaces::IMemoryReader;

// The settings and title of one axis.
class AxisParm {
 public:
  // Returns the bytes consumed, title included, for the caller to add to its offset. The revision
  // is not used here, but the shared signature lets a parent call its parts alike.
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::AxisParmStruct& AxisParmStructInfo() const noexcept { return info_; }
  const std::string& Title() const noexcept { return title_; }

 private:
  FileIoStructs::AxisParmStruct info_;
  std::string title_;
};

// The normalisation of the real-time chromatogram display.
class RtChroNorm {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::RtChroNormStruct& RtChroNormStructInfo() const noexcept { return info_; }
  bool FixScale() const noexcept { return info_.FixScale; }
  // Changes only the value in memory, until the next Load overwrites it; the intensity limits stay
  // as they are.
  void SetFixScale(bool value) noexcept { info_.FixScale = value; }
  double IntensityMin() const noexcept { return info_.IntensityMin; }
  double IntensityMax() const noexcept { return info_.IntensityMax; }

 private:
  FileIoStructs::RtChroNormStruct info_;
};

// The labels of the chromatogram view. Load replaces the whole struct, so nothing from an earlier
// file remains.
class RtChroLabel {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::RtChroLabelStruct& RtChroLabelStructInfo() const noexcept { return info_; }

 private:
  FileIoStructs::RtChroLabelStruct info_;
};

class RtChroOther {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::RtChroOtherStruct& RtChroOtherStructInfo() const noexcept { return info_; }

 private:
  FileIoStructs::RtChroOtherStruct info_;
};

class RtChroStyle {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::RtChroStyleStruct& RtChroStyleStructInfo() const noexcept { return info_; }

 private:
  FileIoStructs::RtChroStyleStruct info_;
};

class RtSpecNorm {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::RtSpecNormStruct& RtSpecNormStructInfo() const noexcept { return info_; }

 private:
  FileIoStructs::RtSpecNormStruct info_;
};

// The colours of the spectrum view. Load needs the file's own revision, because the stored size
// changes at 39 and a wrong choice would misplace the label record read next.
class RtSpecColor {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::RtSpecColorStruct& RtSpecColorStructInfo() const noexcept { return info_; }

 private:
  FileIoStructs::RtSpecColorStruct info_;
};

class RtSpecLabel {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::RtSpecLabelStruct& RtSpecLabelStructInfo() const noexcept { return info_; }

 private:
  FileIoStructs::RtSpecLabelStruct info_;
};

class RtSpecOther {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::RtSpecOtherStruct& RtSpecOtherStructInfo() const noexcept { return info_; }

 private:
  FileIoStructs::RtSpecOtherStruct info_;
};

class RtSpecRanges {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::RtSpecRangesStruct& RtSpecRangesStructInfo() const noexcept { return info_; }

 private:
  FileIoStructs::RtSpecRangesStruct info_;
};

// One trace of the chromatogram display: its record, its mass ranges and its filter; files of
// revision 25 and above add a second list of mass ranges.
class ChroTrace {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::ChroTraceStruct& ChroTraceStructInfo() const noexcept { return info_; }
  // The reference belongs to this trace and its contents change with the next Load.
  const std::vector<FileIoStructs::MassRangeStruct>& MassRanges() const noexcept { return massRanges_; }
  const StructWrappers::Scan::Filter& FilterInfo() const noexcept { return filter_; }
  // Empty for a file below revision 25, which looks the same as a stored list without entries.
  const std::vector<FileIoStructs::MassRangeStruct>& MassRanges2() const noexcept { return massRanges2_; }

 private:
  FileIoStructs::ChroTraceStruct info_;
  std::vector<FileIoStructs::MassRangeStruct> massRanges_;
  StructWrappers::Scan::Filter filter_;
  std::vector<FileIoStructs::MassRangeStruct> massRanges2_;
};

// The spectrum view, with three axes and one filter for the whole view.
class RealTimeSpecInformation {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::RealTimeSpecInfoStruct& RealTimeSpecInfoStructInfo() const noexcept { return info_; }
  const AxisParm& XAxisParm() const noexcept { return x_; }
  const AxisParm& YAxisParm() const noexcept { return y_; }
  const AxisParm& ZAxisParm() const noexcept { return z_; }
  const StructWrappers::Scan::Filter& FilterInfo() const noexcept { return filter_; }
  const RtSpecNorm& RtSpecNormInfo() const noexcept { return norm_; }
  const RtSpecColor& RtSpecColorInfo() const noexcept { return color_; }
  const RtSpecLabel& RtSpecLabelInfo() const noexcept { return label_; }
  const RtSpecOther& RtSpecOtherInfo() const noexcept { return other_; }
  const RtSpecRanges& RtSpecRangesInfo() const noexcept { return ranges_; }

 private:
  FileIoStructs::RealTimeSpecInfoStruct info_;
  AxisParm x_, y_, z_;
  StructWrappers::Scan::Filter filter_;
  RtSpecNorm norm_;
  RtSpecColor color_;
  RtSpecLabel label_;
  RtSpecOther other_;
  RtSpecRanges ranges_;
};

// The chromatogram view, with two axes and no filter of its own, as each trace carries one.
class RealTimeChroInformation {
 public:
  std::int64_t Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::RealTimeChroInfoStruct& RealTimeChroInfoStructInfo() const noexcept { return info_; }
  const AxisParm& XAxisParm() const noexcept { return x_; }
  const AxisParm& YAxisParm() const noexcept { return y_; }
  // The only part handed out for change, so that a caller can switch FixScale in place; the const
  // overload serves read-only use.
  RtChroNorm& RtChroNormInfo() noexcept { return norm_; }
  const RtChroNorm& RtChroNormInfo() const noexcept { return norm_; }
  const RtChroLabel& RtChroLabelInfo() const noexcept { return label_; }
  const RtChroOther& RtChroOtherInfo() const noexcept { return other_; }
  const RtChroStyle& RtChroStyleInfo() const noexcept { return style_; }
  // The traces are in the order the file stores them.
  const std::vector<ChroTrace>& ChroTraceInfo() const noexcept { return traces_; }

 private:
  FileIoStructs::RealTimeChroInfoStruct info_;
  AxisParm x_, y_;
  RtChroNorm norm_;
  RtChroLabel label_;
  RtChroOther other_;
  RtChroStyle style_;
  std::vector<ChroTrace> traces_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
