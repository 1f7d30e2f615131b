/*
 * Decodes the processing options and the standard-report switches from stored bytes. Each Load
 * takes a fixed block, picks fields from it by byte offset, and moves one position forward through
 * whatever the revision stores after it. Option fields that a revision lacks get fixed defaults.
 * The returned length leads the caller to the next section.
 */
#include "methods/processingmethod/ProcessingMethodOptions.h"

#include "methods/processingmethod/RecordReading.h"
#include "methods/processingmethod/RecordViews.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

using namespace ProcessingRecords;

std::int64_t ProcessingMethodOptions::Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                                           std::int32_t fileRevision) {
  return InRecord("processing options", [&] {
    std::int64_t position = dataOffset;
    const FixedPart f = ReadFixedPart(viewer, position, fileRevision, kMarshalledSizes);
    // The values are positional and must follow the member order of OptionsInfo. Doubles start on
    // multiples of eight, so the flag at 16 is followed by 24, not 20.
    info_ =
        OptionsInfo{f.I32(0),  f.I32(4),  f.I32(8),  f.I32(12), f.B32(16), f.F64(24), f.F64(32), f.F64(40), f.I32(48),
                    f.F64(56), f.F64(64), f.I32(72), f.F64(80), f.I32(88), f.B32(92), f.B32(96), f.I32(100)};
    // Without clearing, a second Load would append to the old lists.
    levels_.clear();
    factors_.clear();
    if (fileRevision < 60) info_.UseAltPercentRSDCalc = false;
    if (fileRevision >= 25) {
      // A level takes at least two doubles, an empty text and the unused int32.
      const std::int32_t levels = ReadCount(viewer, position, 24, "dilution levels");
      for (std::int32_t i = 0; i < levels; ++i) {
        const double baseAmount = ReadDouble(viewer, position);
        const double testPercent = ReadDouble(viewer, position);
        std::string name = ReadText(viewer, position);
        // Skipping this read would start the next level four bytes early.
        ReadInt(viewer, position);
        levels_.emplace_back(baseAmount, testPercent, std::move(name));
      }
      const std::int32_t factors = ReadCount(viewer, position, 12, "target-component factors");
      for (std::int32_t i = 0; i < factors; ++i) {
        // Read into a local first, because the order in which call arguments are evaluated is not
        // fixed.
        const double baseAmount = ReadDouble(viewer, position);
        factors_.emplace_back(baseAmount, ReadText(viewer, position));
      }
    } else {
      // These fields start at offset 88 or later, past the 88 bytes stored below revision 25.
      info_.ChromatographyType = 1;
      info_.CalLevelsManuallyChanged = false;
      info_.LowIntensityCutoff = 0;
    }
    // The factor lies at offset 80, just past the 80 bytes stored before revision 12.
    if (fileRevision < 12) info_.BaseNoiseRejectionFactor = 2.0;
    return position - dataOffset;
  });
}

std::vector<const Data::Interfaces::IDilutionLevelAccess*> ProcessingMethodOptions::GetDilutionLevels() const {
  return ViewsOf<Data::Interfaces::IDilutionLevelAccess>(levels_);
}

std::vector<const Data::Interfaces::IDilutionTargetCompFactorAccess*> ProcessingMethodOptions::GetDilutionFactors()
    const {
  return ViewsOf<Data::Interfaces::IDilutionTargetCompFactorAccess>(factors_);
}

std::int64_t ProcessingMethodStandardReport::Load(const Facade::Interfaces::IMemoryReader& viewer,
                                                  std::int64_t dataOffset, std::int32_t fileRevision) {
  return InRecord("standard report", [&] {
    std::int64_t position = dataOffset;
    // Revision 5 takes 108 bytes plus one word, 112 in all; revision 11 takes 120.
    const FixedPart f = ReadFixedBytes(viewer, position, fileRevision <= 10 ? kSizeVersion1 : kSize, kSize);
    for (std::size_t i = 0; i < kFlagCount; ++i) flags_[i] = f.B32(4 * i);
    chroAnalysisReport_ = f.I32(108);
    survey_ = f.B32(112);
    printSignatureLine_ = f.B32(116);
    // Revisions 2 to 10 keep the chromatogram-report choice in a word of its own.
    if (fileRevision >= 2 && fileRevision <= 10) chroAnalysisReport_ = ReadInt(viewer, position);
    return position - dataOffset;
  });
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
