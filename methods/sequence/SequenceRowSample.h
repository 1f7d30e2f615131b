#pragma once
// A stored sample row as the public sample record, field by field: the row's five user texts
// and fifteen extra columns become the record's twenty user texts.
#include "data/records/SampleInformation.h"
#include "methods/sequence/ISequenceRow.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

void CopySequenceRow(const Facade::Interfaces::ISequenceRow& row, Data::Business::SampleInformation& sample);

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
