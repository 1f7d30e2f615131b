/*
 * Reads one custom-report record as four consecutive int32 values and returns its length, so that
 * a caller can step over it.
 */
#include "legacy/records/CustomReport.h"

#include "legacy/records/LegacyReading.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

std::int64_t CustomReport::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position,
                                std::int32_t fileRevision) {
  const auto& sizes = FileIoStructs::CustomReportInfo::kMarshalledSizes;
  std::int64_t at = position;
  // Creating the block moves `at` past the record; a revision without a size takes the current
  // one.
  const LegacyReading::Block b(reader, at,
                               static_cast<std::size_t>(sizes.SizeFor(fileRevision).value_or(sizes.CurrentSize())));
  info_.Condition = b.Get<std::int32_t>(0);
  info_.Action = b.Get<std::int32_t>(4);
  info_.Export = b.Get<std::int32_t>(8);
  info_.ExportContent = b.Get<std::int32_t>(12);
  return at - position;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
