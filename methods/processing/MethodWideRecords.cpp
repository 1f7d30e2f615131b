/*
 * Decodes records from a memory reader, each in two stages: a fixed part whose fields are picked
 * out by byte offset, then, where the record has them, texts and lists in stored order. The read
 * helpers advance the local position, and Load returns its distance from dataOffset, so a caller
 * can step to the next record. Fields are assigned as they are read, so an exception partway
 * leaves a mix of new and earlier values. Each body runs inside InRecord, which is given the
 * record's name.
 */
#include "methods/processing/MethodWideRecords.h"

#include "methods/processing/RecordReading.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

using namespace ProcessingRecords;
using Facade::Interfaces::IMemoryReader;

std::int64_t SampleReport::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("sample report", [&] {
    std::int64_t position = dataOffset;
    // Five four-byte flags and one four-byte number fill the 24 bytes exactly.
    const FixedPart f = ReadFixedBytes(viewer, position, 24, 24);
    Enabled = f.B32(0), Standards = f.B32(4), Qcs = f.B32(8), Unknowns = f.B32(12), Other = f.B32(16);
    SaveAsType = f.I32(20);
    ReportName = ReadText(viewer, position);
    return position - dataOffset;
  });
}

std::int64_t Program::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("program", [&] {
    std::int64_t position = dataOffset;
    // Six flags take bytes 0 to 23 and the two numbers take 24 to 31.
    const FixedPart f = ReadFixedBytes(viewer, position, 32, 32);
    Enabled = f.B32(0), Standards = f.B32(4), Qcs = f.B32(8), Unknowns = f.B32(12), Other = f.B32(16);
    Synchronize = f.B32(20);
    Action = f.I32(24);
    ExportType = f.I32(28);
    // The texts vary in length and have no offsets of their own, so the name must be read before
    // the parameters.
    ProgramName = ReadText(viewer, position);
    Parameters = ReadText(viewer, position);
    return position - dataOffset;
  });
}

std::int64_t SummaryReport::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("summary report", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedBytes(viewer, position, 8, 8);
    Enabled = f.B32(0);
    SaveAsType = f.I32(4);
    ReportName = ReadText(viewer, position);
    return position - dataOffset;
  });
}

std::int64_t SpectrumEnhancementOptions::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("spectrum enhancement", [&] {
    std::int64_t position = dataOffset;
    // Doubles sit on multiples of eight, so the four bytes after each number at 16, 40 and 64 are
    // skipped: the number at 16 ends at 20, yet the next field starts at 24.
    const FixedPart f = ReadFixedBytes(viewer, position, kSize, kSize);
    Enabled = f.B32(0);
    SpectrumMethod = f.I32(4);
    RefineWindowSize = f.F64(8);
    RefineNoiseThreshold = f.I32(16);
    TopRegionWidth = f.F64(24);
    BackgroundScalingFactor = f.F64(32);
    LeftRegionMethod = f.I32(40);
    PointsBeforePeakTop = f.F64(48);
    LeftRegionPoints = f.F64(56);
    RightRegionMethod = f.I32(64);
    PointsAfterPeakTop = f.F64(72);
    RightRegionPoints = f.F64(80);
    CutOffThreshold = f.F64(88);
    return position - dataOffset;
  });
}

std::int64_t LibrarySearchOptions::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision) {
  return InRecord("library search options", [&] {
    std::int64_t position = dataOffset;
    // The revision selects the stored size: 88 bytes from 46 on, 56 before. The short form ends
    // exactly where ApplyMassDefect starts.
    const FixedPart f = ReadFixedPart(viewer, position, fileRevision, kMarshalledSizes);
    SimilarityMode = f.I32(0), IdentityMode = f.I32(4), LibrarySearchType = f.I32(8), MolecularWeight = f.I32(12);
    SearchMolecularWeightEnabled = f.B32(16), ReverseSearch = f.B32(20), AppendUserLibrary = f.B32(24);
    SearchMolecularWeight = f.I32(28);
    MaxHits = f.F64(32);
    NumSearchListItems = f.I32(40), MatchFactor = f.I32(44), ReverseMatchFactor = f.I32(48), ProbabilityPercent = f.I32(52);
    ApplyMassDefect = f.B32(56), DefectAtMass1 = f.I32(60), DefectAtMass2 = f.I32(64);
    Mass1 = f.F64(72), Mass2 = f.F64(80);
    UserLibrary = ReadText(viewer, position);
    // The list's length is a field of the fixed part, so it is checked like any stored count.
    const std::int64_t left = std::max<std::int64_t>(viewer.BytesAvailable(position), 0);
    // Allows four bytes per text, so ten texts need at least 40 bytes left. The sign is tested
    // before the cast, and the product is taken in 64 bits: 1073741824 texts times 4 would wrap to
    // zero in 32.
    if (NumSearchListItems < 0 || static_cast<std::uint64_t>(NumSearchListItems) * 4 > static_cast<std::uint64_t>(left)) {
      throw Data::FormatException("search list of " + std::to_string(NumSearchListItems) + " texts does not fit in the " +
                                  std::to_string(left) + " bytes left");
    }
    // Loading into a used object must replace the old list, not extend it.
    SearchList.clear();
    for (std::int32_t i = 0; i < NumSearchListItems; ++i) SearchList.push_back(ReadText(viewer, position));
    // Revisions before 46 do not store these five fields, so fixed values replace whatever was
    // picked from beyond byte 56.
    if (fileRevision < 46) {
      ApplyMassDefect = false, DefectAtMass1 = 0, DefectAtMass2 = 300, Mass1 = 1.0, Mass2 = 1000.0;
    }
    return position - dataOffset;
  });
}

// Turns up to two UTF-16 code units into UTF-8: 0x43 and 0x6C give "Cl", while 0x43 and 0 give
// "C".
std::string LibrarySearchConstraints::ElementText(std::uint16_t element0, std::uint16_t element1) {
  std::u16string units;
  // A zero first unit means no element, and the second is then ignored even if it is set.
  if (element0 != 0) {
    units.push_back(static_cast<char16_t>(element0));
    if (element1 != 0) units.push_back(static_cast<char16_t>(element1));
  }
  std::string text;
  for (char16_t unit : units) {
    // Element symbols are letters; any other unit is kept as its UTF-8 form.
    if (unit < 0x80) {
      text.push_back(static_cast<char>(unit));
    } else if (unit < 0x800) {
      // Two-byte form: 0xE9 becomes 0xC3 0xA9.
      text.push_back(static_cast<char>(0xC0 | (unit >> 6)));
      text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // Units are converted one at a time, so a surrogate cannot be paired; each becomes U+FFFD,
      // and a full pair gives two of them.
      text += "\xEF\xBF\xBD";
    } else {
      // Three-byte form: 0x20AC becomes 0xE2 0x82 0xAC.
      text.push_back(static_cast<char>(0xE0 | (unit >> 12)));
      text.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
      text.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
    }
  }
  return text;
}

std::int64_t LibrarySearchConstraints::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision) {
  return InRecord("library search constraints", [&] {
    std::int64_t position = dataOffset;
    // Eighteen four-byte fields at offsets 0 to 68 fill the 72 bytes without gaps.
    const FixedPart f = ReadFixedBytes(viewer, position, kSize, kSize);
    MolecularWeightEnabled = f.B32(0), MinMolecularWeight = f.I32(4), MaximumMolecularWeight = f.I32(8);
    NameFragmentEnabled = f.B32(12), DbEnabled = f.B32(16), FineEnabled = f.B32(20), EpaEnabled = f.B32(24);
    NihEnabled = f.B32(28), TscaEnabled = f.B32(32), UspEnabled = f.B32(36), EinecsEnabled = f.B32(40);
    RtecsEnabled = f.B32(44), HodocEnabled = f.B32(48), IrEnabled = f.B32(52), ElementsEnabled = f.B32(56);
    ElementsMethod = f.I32(60), IonConstraintsEnabled = f.B32(64), IonConstraintMethod = f.I32(68);
    NameFragment = ReadText(viewer, position);
    Element = ReadText(viewer, position);
    // Cleared ahead of the revision test, so that loading an older record into a used object
    // leaves both lists empty.
    IndivdualConstraints.clear();
    IonConstraints.clear();
    // Before revision 25 the record ends after the Element text; reading counts there would take
    // bytes of whatever follows.
    if (fileRevision >= 25) {
      const std::int32_t individual = ReadCount(viewer, position, kConstraintSize, "individual constraints");
      for (std::int32_t i = 0; i < individual; ++i) {
        const FixedPart c = ReadFixedBytes(viewer, position, kConstraintSize, kConstraintSize);
        // The initialiser follows the struct's member order, not the stored one: the element's
        // code units come first in the file, at 0 and 2, and bytes 4 to 7 are not used.
        IndivdualConstraints.push_back({c.I32(8), c.I32(12), ElementText(c.U16(0), c.U16(2))});
      }
      const std::int32_t ions = ReadCount(viewer, position, kConstraintSize, "ion constraints");
      for (std::int32_t i = 0; i < ions; ++i) {
        const FixedPart c = ReadFixedBytes(viewer, position, kConstraintSize, kConstraintSize);
        // Positional as well: constraint, mass-to-charge, from and to, in both the file and the
        // struct.
        IonConstraints.push_back({c.I32(0), c.I32(4), c.I32(8), c.I32(12)});
      }
    }
    return position - dataOffset;
  });
}

std::int64_t PeakDisplayOptions::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("peak display options", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedBytes(viewer, position, kSize, kSize);
    // Read as signed and cast back, which keeps the top bit that LabelRotatedFlag tests.
    Flags = static_cast<std::uint32_t>(f.I32(0));
    ExcessWidth = f.F64(8);
    return position - dataOffset;
  });
}

std::int64_t PeakPurity::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("peak purity", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedBytes(viewer, position, kSize, kSize);
    EnableDetection = f.B32(0), ScanThreshold = f.I32(4), DesiredPeakCoverage = f.F64(8);
    // The range is read whether or not the flag is set. The flag ends at byte 20 and the first
    // double starts at 24.
    LimitWavelengthRange = f.B32(16), MinimumWavelength = f.F64(24), MaximumWavelength = f.F64(32);
    return position - dataOffset;
  });
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
