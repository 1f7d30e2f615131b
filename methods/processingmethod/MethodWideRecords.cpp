/*
 * Decodes the stored form of each method-wide record into the fields its class exposes. Every Load
 * starts at dataOffset, picks values out of a fixed part by byte offset, then reads the
 * variable-length parts in file order through a running position. It returns the number of bytes
 * consumed, not the new position, so the caller adds the result to its own offset. Library search
 * options and constraints depend on the file revision; the other records have one layout and leave
 * that parameter unnamed.
 */
#include "methods/processingmethod/MethodWideRecords.h"

#include "methods/processingmethod/RecordReading.h"
#include "methods/processingmethod/RecordViews.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

using namespace ProcessingRecords;
using Facade::Interfaces::IMemoryReader;

std::int64_t SampleReport::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("sample report", [&] {
    std::int64_t position = dataOffset;
    // The 24 bytes are five 4-byte flags at 0 to 16 and the file type at 20. The read moves
    // position past them, which is where the report name starts.
    const FixedPart f = ReadFixedBytes(viewer, position, 24, 24);
    enabled_ = f.B32(0), standards_ = f.B32(4), qcs_ = f.B32(8), unknowns_ = f.B32(12), other_ = f.B32(16);
    saveAsType_ = f.I32(20);
    reportName_ = ReadText(viewer, position);
    return position - dataOffset;
  });
}

std::int64_t Program::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("program", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedBytes(viewer, position, 32, 32);
    enabled_ = f.B32(0), standards_ = f.B32(4), qcs_ = f.B32(8), unknowns_ = f.B32(12), other_ = f.B32(16);
    synchronize_ = f.B32(20);
    action_ = f.I32(24);
    exportType_ = f.I32(28);
    // The two texts lie back to back with no offsets of their own, so swapping these reads would
    // swap the name and the parameters.
    programName_ = ReadText(viewer, position);
    parameters_ = ReadText(viewer, position);
    return position - dataOffset;
  });
}

std::int64_t SummaryReport::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("summary report", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedBytes(viewer, position, 8, 8);
    enabled_ = f.B32(0);
    saveAsType_ = f.I32(4);
    reportName_ = ReadText(viewer, position);
    return position - dataOffset;
  });
}

std::int64_t SpectrumEnhancementOptions::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("spectrum enhancement", [&] {
    std::int64_t position = dataOffset;
    // Doubles sit on 8-byte boundaries, so the 4-byte values at 16, 40 and 64 are each followed by
    // 4 bytes that are not read. The last field, at 88, ends exactly at 96.
    const FixedPart f = ReadFixedBytes(viewer, position, kSize, kSize);
    enabled_ = f.B32(0);
    spectrumMethod_ = f.I32(4);
    refineWindowSize_ = f.F64(8);
    refineNoiseThreshold_ = f.I32(16);
    topRegionWidth_ = f.F64(24);
    backgroundScalingFactor_ = f.F64(32);
    leftRegionMethod_ = f.I32(40);
    pointsBeforePeakTop_ = f.F64(48);
    leftRegionPoints_ = f.F64(56);
    rightRegionMethod_ = f.I32(64);
    pointsAfterPeakTop_ = f.F64(72);
    rightRegionPoints_ = f.F64(80);
    cutOffThreshold_ = f.F64(88);
    return position - dataOffset;
  });
}

std::int64_t LibrarySearchOptions::Load(const IMemoryReader& viewer, std::int64_t dataOffset,
                                        std::int32_t fileRevision) {
  return InRecord("library search options", [&] {
    std::int64_t position = dataOffset;
    // Before revision 46 the stored part is 56 bytes, so the mass defect fields, which start at
    // offset 56, are not in such a file. The values taken for them here are replaced at the end of
    // this method.
    const FixedPart f = ReadFixedPart(viewer, position, fileRevision, kMarshalledSizes);
    similarityMode_ = f.I32(0), identityMode_ = f.I32(4), librarySearchType_ = f.I32(8), molecularWeight_ = f.I32(12);
    searchMolecularWeightEnabled_ = f.B32(16), reverseSearch_ = f.B32(20), appendUserLibrary_ = f.B32(24);
    searchMolecularWeight_ = f.I32(28);
    maxHits_ = f.F64(32);
    numSearchListItems_ = f.I32(40), matchFactor_ = f.I32(44), reverseMatchFactor_ = f.I32(48),
    probabilityPercent_ = f.I32(52);
    applyMassDefect_ = f.B32(56), defectAtMass1_ = f.I32(60), defectAtMass2_ = f.I32(64);
    mass1_ = f.F64(72), mass2_ = f.F64(80);
    userLibrary_ = ReadText(viewer, position);
    // The list's length is a field of the fixed part, so it is checked like any stored count.
    const std::int64_t left = std::max<std::int64_t>(viewer.BytesAvailable(position), 0);
    // Each text is counted as at least 4 bytes: 3 texts need 12, so 10 bytes left is an error. The
    // negative test must come first, because the cast would turn a negative count into a huge one,
    // and multiplying in 64 bits keeps a large count from wrapping.
    if (numSearchListItems_ < 0 ||
        static_cast<std::uint64_t>(numSearchListItems_) * 4 > static_cast<std::uint64_t>(left)) {
      throw Data::FormatException("search list of " + std::to_string(numSearchListItems_) +
                                  " texts does not fit in the " + std::to_string(left) + " bytes left");
    }
    // Emptied first so that loading into the same object again does not append to the earlier
    // list.
    searchList_.clear();
    for (std::int32_t i = 0; i < numSearchListItems_; ++i) searchList_.push_back(ReadText(viewer, position));
    // Must stay after the field reads above, which have already assigned these members from beyond
    // the 56 stored bytes.
    if (fileRevision < 46) {
      applyMassDefect_ = false, defectAtMass1_ = 0, defectAtMass2_ = 300, mass1_ = 1.0, mass2_ = 1000.0;
    }
    return position - dataOffset;
  });
}

// Turns up to two UTF-16 code units into UTF-8. A zero unit ends the text: 'C','l' gives "Cl",
// 'C',0 gives "C", and a zero first unit gives an empty text whatever the second holds.
std::string LibrarySearchConstraints::ElementText(std::uint16_t element0, std::uint16_t element1) {
  std::u16string units;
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
      // Units are converted one at a time, so a surrogate is never joined with its partner; each
      // one becomes U+FFFD, and a pair yields two of them.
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

std::int64_t LibrarySearchConstraints::Load(const IMemoryReader& viewer, std::int64_t dataOffset,
                                            std::int32_t fileRevision) {
  return InRecord("library search constraints", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedBytes(viewer, position, kSize, kSize);
    molecularWeightEnabled_ = f.B32(0), minMolecularWeight_ = f.I32(4), maximumMolecularWeight_ = f.I32(8);
    // Twelve consecutive 4-byte flags from offset 12 to 56. The index here must match the one the
    // accessors in the header use.
    flags_[0] = f.B32(12), flags_[1] = f.B32(16), flags_[2] = f.B32(20), flags_[3] = f.B32(24);
    flags_[4] = f.B32(28), flags_[5] = f.B32(32), flags_[6] = f.B32(36), flags_[7] = f.B32(40);
    flags_[8] = f.B32(44), flags_[9] = f.B32(48), flags_[10] = f.B32(52), flags_[11] = f.B32(56);
    elementsMethod_ = f.I32(60), ionConstraintsEnabled_ = f.B32(64), ionConstraintMethod_ = f.I32(68);
    nameFragment_ = ReadText(viewer, position);
    element_ = ReadText(viewer, position);
    // Cleared outside the revision test, so that reloading from a file before revision 25 leaves
    // both lists empty rather than holding old entries.
    individualConstraints_.clear();
    ionConstraints_.clear();
    if (fileRevision >= 25) {
      const std::int32_t individual = ReadCount(viewer, position, kConstraintSize, "individual constraints");
      for (std::int32_t i = 0; i < individual; ++i) {
        const FixedPart c = ReadFixedBytes(viewer, position, kConstraintSize, kConstraintSize);
        // An entry keeps its two element units at 0 and 2, the condition at 8 and the value at 12;
        // bytes 4 to 7 are not read.
        individualConstraints_.emplace_back(c.I32(8), c.I32(12), ElementText(c.U16(0), c.U16(2)));
      }
      const std::int32_t ions = ReadCount(viewer, position, kConstraintSize, "ion constraints");
      for (std::int32_t i = 0; i < ions; ++i) {
        const FixedPart c = ReadFixedBytes(viewer, position, kConstraintSize, kConstraintSize);
        // Same 16-byte size as an individual constraint, but here it is four 4-byte integers with
        // no gap.
        ionConstraints_.emplace_back(c.I32(0), c.I32(4), c.I32(8), c.I32(12));
      }
    }
    return position - dataOffset;
  });
}

// The pointers do not own the constraints. They refer to this object's list, so another Load,
// which clears it, makes them invalid.
std::vector<const Data::Interfaces::IIonConstraintAccess*> LibrarySearchConstraints::IonConstraints() const {
  return ViewsOf<Data::Interfaces::IIonConstraintAccess>(ionConstraints_);
}

std::vector<const Data::Interfaces::IIndividualConstraintAccess*> LibrarySearchConstraints::IndivdualConstraints()
    const {
  return ViewsOf<Data::Interfaces::IIndividualConstraintAccess>(individualConstraints_);
}

std::int64_t PeakDisplayOptions::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("peak display options", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedBytes(viewer, position, kSize, kSize);
    // The cast keeps the bit pattern, so a stored value with the top bit set, negative as a signed
    // integer, still shows the rotated flag.
    flags_ = static_cast<std::uint32_t>(f.I32(0));
    excessWidth_ = f.F64(8);
    return position - dataOffset;
  });
}

std::int64_t PeakPurity::Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) {
  return InRecord("peak purity", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedBytes(viewer, position, kSize, kSize);
    // Bytes 20 to 23, between the limit flag and the first wavelength, are skipped as alignment.
    enableDetection_ = f.B32(0), scanThreshold_ = f.I32(4), desiredPeakCoverage_ = f.F64(8);
    limitWavelengthRange_ = f.B32(16), minimumWavelength_ = f.F64(24), maximumWavelength_ = f.F64(32);
    return position - dataOffset;
  });
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
