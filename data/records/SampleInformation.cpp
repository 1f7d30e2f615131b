/*
 * Creates, copies and compares sample rows. New rows and deep copies both come out with the full
 * set of user-text columns, so code can index them without testing the length first. Comparison
 * hands a list of the fields to a shared helper.
 */
#include "data/records/SampleInformation.h"

namespace VelmorPexton::Corvane::Data::Business {

// Fills the vector with 20 empty strings, so positions 0 to 19 exist from the start.
SampleInformation::SampleInformation() : userText_(MaxUserTextColumnCount) {}

std::shared_ptr<SampleInformation> SampleInformation::DeepCopy() const {
  // The copy constructor already duplicates the strings and the vector, so changing the copy
  // leaves this row untouched.
  auto copy = std::make_shared<SampleInformation>(*this);
  // Writers address all user-text columns by position, so a copy always has every column.
  if (copy->userText_.size() < static_cast<std::size_t>(MaxUserTextColumnCount)) {
    // Only adds entries at the end: 5 texts become 20 with 15 empty ones, while 25 texts skip this
    // branch and stay 25.
    copy->userText_.resize(MaxUserTextColumnCount);
  }
  return copy;
}

bool SampleInformation::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  // A new field takes part in equality only once it is listed here.
  return CompareMembers(*this, other, deep,
                        Member(&SampleInformation::comment_),
                        Member(&SampleInformation::sampleId_),
                        Member(&SampleInformation::sampleName_),
                        Member(&SampleInformation::vial_),
                        Member(&SampleInformation::injectionVolume_),
                        Member(&SampleInformation::barcode_),
                        Member(&SampleInformation::barcodeStatus_),
                        Member(&SampleInformation::calibrationLevel_),
                        Member(&SampleInformation::dilutionFactor_),
                        Member(&SampleInformation::instrumentMethodFile_),
                        Member(&SampleInformation::rawFileName_),
                        Member(&SampleInformation::calibrationFile_),
                        Member(&SampleInformation::istdAmount_),
                        Member(&SampleInformation::rowNumber_),
                        Member(&SampleInformation::path_),
                        Member(&SampleInformation::processingMethodFile_),
                        Member(&SampleInformation::sampleType_),
                        Member(&SampleInformation::sampleVolume_),
                        Member(&SampleInformation::sampleWeight_),
                        Member(&SampleInformation::userText_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
