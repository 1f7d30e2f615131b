#include "scans/events/Filter.h"

#include "container/io/ReaderExtensionMethods.h"
#include "container/support/Utilities.h"
#include "scans/events/FilterStringFormatter.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

std::int64_t Filter::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                          std::int32_t fileRevision) {
  std::int64_t pos = offset;
  info_ = Utilities::ReadStructure<FilterInfoStruct>(reader, pos, fileRevision, FilterInfoStruct::kMarshalledSizes);
  info_.FixUpDefaults(fileRevision);

  masses_ = Readers::ReadDoublesExt(reader, pos);
  massRanges_ = Readers::ReadStructArrayExt<MassRangeStruct>(reader, pos);
  sourceFragmentations_.clear();
  sfMassRanges_.clear();
  if (fileRevision > 24) {
    sourceFragmentations_ = Readers::ReadDoublesExt(reader, pos);
    sfMassRanges_ = Readers::ReadStructArrayExt<MassRangeStruct>(reader, pos);
  }
  sourceFragmentationInfoValid_.clear();
  if (fileRevision > 30) {
    precursorEnergies_ = Readers::ReadDoublesExt(reader, pos);
    precursorEnergiesValid_ = Readers::ReadUnsignedIntsExt(reader, pos);
    sourceFragmentationInfoValid_ = Readers::ReadIntsExt(reader, pos);
  } else {
    precursorEnergies_.clear();
    precursorEnergiesValid_.clear();
  }
  // Older files store no energies; a newer list shorter than the masses is completed the same
  // way, so that every precursor has an energy and a valid word.
  if (precursorEnergies_.size() < masses_.size()) precursorEnergies_.resize(masses_.size(), 0.0);
  if (precursorEnergiesValid_.size() < masses_.size()) precursorEnergiesValid_.resize(masses_.size(), 1u);

  name_.clear();
  precursorMassRanges_.clear();
  precursorMassRangesValid_.clear();
  if (fileRevision > 64) {
    name_ = Readers::ReadStringExt(reader, pos);
    precursorMassRanges_ = Readers::ReadStructArrayExt<MassRangeStruct>(reader, pos);
    precursorMassRangesValid_ = Readers::ReadUnsignedIntsExt(reader, pos);
  }
  CreateReactions();
  return pos - offset;
}

void Filter::CreateReactions() {
  // Built once per load: nothing that a reaction is made of changes afterwards. The stored
  // valid word has bit 0 inverted against a reaction's, so the word 1 of old files reads as
  // "energy not valid".
  reactions_.clear();
  reactions_.reserve(masses_.size());
  for (std::size_t i = 0; i < masses_.size(); ++i) {
    const bool rangeValid = i < precursorMassRangesValid_.size() && precursorMassRangesValid_[i] != 0;
    const bool haveRange = rangeValid && i < precursorMassRanges_.size();
    reactions_.emplace_back(precursorEnergiesValid_[i] ^ 1u, rangeValid, masses_[i], 1.0, precursorEnergies_[i],
                            haveRange ? precursorMassRanges_[i].LowMass : 0.0,
                            haveRange ? precursorMassRanges_[i].HighMass : 0.0, 0.0);
  }
}

std::string Filter::ToAutoFilterString(const IMirevoScanEvent& event, std::int32_t massPrecision, std::int32_t,
                                       std::int32_t energyPrecision, const Platform::Culture* culture,
                                       std::string_view listSeparator) const {
  return FilterStringFormatter::Format(event, DefaultMassDecimals, massPrecision, energyPrecision, culture,
                                       listSeparator);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
