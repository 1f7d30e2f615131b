/*
 * Presents one RunHeader record through two public interfaces, a full view and a short one. Both
 * hold a shared pointer and forward their getters to the record without caching, so a caller that
 * needs values from one moment gets no snapshot here. The constructors refuse a null record, which
 * is what lets the getters work without a check.
 */
#pragma once
// The public run header of a device, read through from the device's own record at every call
// so that a header refreshed during acquisition shows through.
#include <memory>
#include <string>

#include "data/records/IRunHeader.h"
#include "data/records/IRunHeaderAccess.h"
#include "devices/records/StoredRunHeader.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// The full view. Its shared pointer keeps the record alive even after other owners have let go of
// it.
class WrappedRunHeader : public Data::Interfaces::IRunHeader {
 public:
  explicit WrappedRunHeader(std::shared_ptr<RunHeader> runHeader);

  // Each count is a separate read of the record; nothing ties two calls to the same moment.
  std::int32_t SpectraCount() const override { return runHeader_->NumSpectra(); }
  std::int32_t StatusLogCount() const override { return runHeader_->NumStatusLog(); }
  std::int32_t TuneDataCount() const override { return runHeader_->NumTuneData(); }
  std::int32_t ErrorLogCount() const override { return runHeader_->NumErrorLog(); }
  std::int32_t TrailerScanEventCount() const override { return runHeader_->NumTrailerScanEvents(); }
  std::int32_t TrailerExtraCount() const override { return runHeader_->NumTrailerExtra(); }
  bool InAcquisition() const override { return runHeader_->IsInAcquisition(); }
  double MassResolution() const override { return runHeader_->MassResolution(); }
  double ExpectedRunTime() const override { return runHeader_->ExpectedRunTime(); }
  // Cast by number: the stored unit codes must match those of ToleranceUnits, and a code outside
  // that enumeration is not caught here.
  Data::ToleranceUnits ToleranceUnit() const override {
    return static_cast<Data::ToleranceUnits>(runHeader_->ToleranceUnit());
  }
  std::int32_t FilterMassPrecision() const override { return runHeader_->FilterMassPrecision(); }
  std::string Comment1() const override { return runHeader_->Comment1(); }
  std::string Comment2() const override { return runHeader_->Comment2(); }
  std::int32_t FirstSpectrum() const override { return runHeader_->FirstSpectrum(); }
  std::int32_t LastSpectrum() const override { return runHeader_->LastSpectrum(); }
  double StartTime() const override { return runHeader_->StartTime(); }
  double EndTime() const override { return runHeader_->EndTime(); }
  double LowMass() const override { return runHeader_->LowMass(); }
  double HighMass() const override { return runHeader_->HighMass(); }
  // The stored integer, widened.
  double MaxIntensity() const override { return runHeader_->MaxIntensity(); }
  double MaxIntegratedIntensity() const override { return runHeader_->MaxIntegratedIntensity(); }
  std::string WriterProtocol() const override { return runHeader_->WriterProtocol(); }
  Data::Business::RawDataDomain DeviceDataDomain() const override { return runHeader_->DeviceDataDomain(); }

  // Hands out the shared record itself, not a copy: a change made through it shows in this view
  // and in any other view of the same record.
  const std::shared_ptr<RunHeader>& Source() const noexcept { return runHeader_; }

 private:
  // Not null once the constructor has returned, and no method here reassigns it.
  std::shared_ptr<RunHeader> runHeader_;
};

// The short run-header view (scan range, times, masses) over the same device record; it keeps
// the stored integer maximum intensity as an integer.
class RunHeaderAccess : public Data::Interfaces::IRunHeaderAccess {
 public:
  explicit RunHeaderAccess(std::shared_ptr<RunHeader> runHeader);

  std::int32_t FirstSpectrum() const override { return runHeader_->FirstSpectrum(); }
  std::int32_t LastSpectrum() const override { return runHeader_->LastSpectrum(); }
  double StartTime() const override { return runHeader_->StartTime(); }
  double EndTime() const override { return runHeader_->EndTime(); }
  double LowMass() const override { return runHeader_->LowMass(); }
  double HighMass() const override { return runHeader_->HighMass(); }
  double MassResolution() const override { return runHeader_->MassResolution(); }
  // Reads the same value as ExpectedRunTime in the full view; the method names differ in spelling.
  double ExpectedRuntime() const override { return runHeader_->ExpectedRunTime(); }
  double MaxIntegratedIntensity() const override { return runHeader_->MaxIntegratedIntensity(); }
  std::int32_t MaxIntensity() const override { return runHeader_->MaxIntensity(); }
  // The same cast by number as in the full view, so a change to the stored unit codes affects
  // both.
  Data::ToleranceUnits ToleranceUnit() const override {
    return static_cast<Data::ToleranceUnits>(runHeader_->ToleranceUnit());
  }

  const std::shared_ptr<RunHeader>& Source() const noexcept { return runHeader_; }

 private:
  std::shared_ptr<RunHeader> runHeader_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
