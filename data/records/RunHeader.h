/*
 * Holds the run-level values of a device behind a read interface. The getters implement that
 * interface while the setters belong to the class alone, so code that holds just the interface can
 * read a header but not change it. A header starts from the defaults below, or is filled in one go
 * from another implementation of the interface.
 */
#pragma once
#include <cstdint>

#include "data/records/IRunHeaderAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

// Public run-header record: a plain copy of a device's run values.
class RunHeader : public Interfaces::IRunHeaderAccess {
 public:
  // An object built this way has zero in each number and mmu as its unit until the setters are
  // called.
  RunHeader() = default;
  // Copies the eleven values of the source; a missing source is an argument-null error
  // for "runHeader".
  explicit RunHeader(const Interfaces::IRunHeaderAccess* runHeader);

  std::int32_t FirstSpectrum() const override { return firstSpectrum_; }
  // Stores the value as given and does not compare it with the last spectrum, so the two can be
  // set in either order.
  void SetFirstSpectrum(std::int32_t value) { firstSpectrum_ = value; }
  std::int32_t LastSpectrum() const override { return lastSpectrum_; }
  void SetLastSpectrum(std::int32_t value) { lastSpectrum_ = value; }
  double StartTime() const override { return startTime_; }
  void SetStartTime(double value) { startTime_ = value; }
  double EndTime() const override { return endTime_; }
  void SetEndTime(double value) { endTime_ = value; }
  double LowMass() const override { return lowMass_; }
  void SetLowMass(double value) { lowMass_ = value; }
  double HighMass() const override { return highMass_; }
  void SetHighMass(double value) { highMass_ = value; }
  double MassResolution() const override { return massResolution_; }
  void SetMassResolution(double value) { massResolution_ = value; }
  double ExpectedRuntime() const override { return expectedRuntime_; }
  void SetExpectedRuntime(double value) { expectedRuntime_ = value; }
  double MaxIntegratedIntensity() const override { return maxIntegratedIntensity_; }
  void SetMaxIntegratedIntensity(double value) { maxIntegratedIntensity_ = value; }
  std::int32_t MaxIntensity() const override { return maxIntensity_; }
  // Takes a 32-bit integer, unlike the integrated maximum: a double passed here loses its
  // fraction, so 10.7 becomes 10.
  void SetMaxIntensity(std::int32_t value) { maxIntensity_ = value; }
  ToleranceUnits ToleranceUnit() const override { return toleranceUnit_; }
  void SetToleranceUnit(ToleranceUnits value) { toleranceUnit_ = value; }

 private:
  std::int32_t firstSpectrum_ = 0;
  std::int32_t lastSpectrum_ = 0;
  double startTime_ = 0.0;
  double endTime_ = 0.0;
  double lowMass_ = 0.0;
  double highMass_ = 0.0;
  double massResolution_ = 0.0;
  double expectedRuntime_ = 0.0;
  double maxIntegratedIntensity_ = 0.0;
  std::int32_t maxIntensity_ = 0;
  ToleranceUnits toleranceUnit_ = ToleranceUnits::mmu;
};

}  // namespace VelmorPexton::Corvane::Data::Business
