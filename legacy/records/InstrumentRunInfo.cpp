/*
 * Reads the run information as one chain: three doubles, then the column record, then the solvent
 * texts. Each Load works on a local position and returns the distance covered, which the caller
 * adds to its own.
 */
#include "legacy/records/InstrumentRunInfo.h"

#include "legacy/records/LegacyReading.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Facade::Interfaces::IMemoryReader;
using LegacyReading::Block;

std::int64_t InstMethodColumnInfo::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  // Building the block moves `at` on by 16 bytes, so the description is read right behind the two
  // dimensions.
  const Block b(reader, at, FileIoStructs::InstMethodColumnInfoStruct::kSize);
  info_.ColumnLength = b.Get<double>(0);
  info_.ColumnDiameter = b.Get<double>(8);
  description_ = Readers::ReadStringExt(reader, at);
  return at - position;
}

std::int64_t InstMethodSolvent::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  // The texts vary in length, so the later ones can be found only by reading those before them.
  for (auto& solvent : solvents_) solvent = Readers::ReadStringExt(reader, at);
  return at - position;
}

std::int64_t InstrumentRunInfo::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  {
    const Block b(reader, at, FileIoStructs::InstrumentRunInfoStruct::kSize);
    info_.InletTime = b.Get<double>(0);
    info_.MSCollectTime = b.Get<double>(8);
    info_.SampleRate = b.Get<double>(16);
  }
  at += column_.Load(reader, at, fileRevision);
  at += solvent_.Load(reader, at, fileRevision);
  return at - position;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
