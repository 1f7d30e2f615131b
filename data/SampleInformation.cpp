/*
 * Creates, copies and compares sample rows; construction and copying both keep the user-text list
 * at full column count.
 */
#include "data/SampleInformation.h"

namespace VelmorPexton::Corvane::Data::Business {

// A new row starts with one default entry per user-text column, so it can be addressed by position
// at once.
SampleInformation::SampleInformation() : userText_(MaxUserTextColumnCount) {}

std::shared_ptr<SampleInformation> SampleInformation::DeepCopy() const {
  auto copy = std::make_shared<SampleInformation>(*this);
  // Writers address all user-text columns by position, so a copy always has every column.
  if (copy->userText_.size() < static_cast<std::size_t>(MaxUserTextColumnCount)) {
    // Existing entries keep their position; only the missing ones are appended at the end, and a
    // longer list is left as is.
    copy->userText_.resize(MaxUserTextColumnCount);
  }
  return copy;
}

// Equality includes the length of the user texts, so a source whose list was too short differs
// from its padded deep copy.
bool SampleInformation::PerformEquals(const ICorvaneDataObject* other, bool) const {
  const auto* that = dynamic_cast<const SampleInformation*>(other);
  return that != nullptr &&
         comment_ == that->comment_ &&
         sampleId_ == that->sampleId_ &&
         sampleName_ == that->sampleName_ &&
         vial_ == that->vial_ &&
         injectionVolume_ == that->injectionVolume_ &&
         barcode_ == that->barcode_ &&
         barcodeStatus_ == that->barcodeStatus_ &&
         calibrationLevel_ == that->calibrationLevel_ &&
         dilutionFactor_ == that->dilutionFactor_ &&
         instrumentMethodFile_ == that->instrumentMethodFile_ &&
         rawFileName_ == that->rawFileName_ &&
         calibrationFile_ == that->calibrationFile_ &&
         istdAmount_ == that->istdAmount_ &&
         rowNumber_ == that->rowNumber_ &&
         path_ == that->path_ &&
         processingMethodFile_ == that->processingMethodFile_ &&
         sampleType_ == that->sampleType_ &&
         sampleVolume_ == that->sampleVolume_ &&
         sampleWeight_ == that->sampleWeight_ &&
         userText_ == that->userText_;
}

}  // namespace VelmorPexton::Corvane::Data::Business
