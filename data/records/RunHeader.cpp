/*
 * Builds a run header as a snapshot of another one, read through the access interface, so later
 * changes to the source do not reach the copy.
 */
#include "data/records/RunHeader.h"

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

RunHeader::RunHeader(const Interfaces::IRunHeaderAccess* runHeader) {
  // This test has to come first, because each line below calls a method through the pointer.
  if (runHeader == nullptr) {
    throw ArgumentNullException("runHeader");
  }
  firstSpectrum_ = runHeader->FirstSpectrum();
  lastSpectrum_ = runHeader->LastSpectrum();
  startTime_ = runHeader->StartTime();
  endTime_ = runHeader->EndTime();
  lowMass_ = runHeader->LowMass();
  highMass_ = runHeader->HighMass();
  massResolution_ = runHeader->MassResolution();
  expectedRuntime_ = runHeader->ExpectedRuntime();
  maxIntegratedIntensity_ = runHeader->MaxIntegratedIntensity();
  maxIntensity_ = runHeader->MaxIntensity();
  toleranceUnit_ = runHeader->ToleranceUnit();
}

}  // namespace VelmorPexton::Corvane::Data::Business
