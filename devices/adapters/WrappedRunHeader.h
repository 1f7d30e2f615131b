#pragma once
// The public run header of a device, read through from the device's own record at every call
// so that a header refreshed during acquisition shows through.
#include <memory>
#include <string>

#include "data/records/IRunHeader.h"
#include "data/records/IRunHeaderAccess.h"
#include "devices/records/StoredRunHeader.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class WrappedRunHeader : public Data::Interfaces::IRunHeader {
 public:
  explicit WrappedRunHeader(std::shared_ptr<RunHeader> runHeader);

  std::int32_t SpectraCount() const override { return _runHeader->NumSpectra(); }
  std::int32_t StatusLogCount() const override { return _runHeader->NumStatusLog(); }
  std::int32_t TuneDataCount() const override { return _runHeader->NumTuneData(); }
  std::int32_t ErrorLogCount() const override { return _runHeader->NumErrorLog(); }
  std::int32_t TrailerScanEventCount() const override { return _runHeader->NumTrailerScanEvents(); }
  std::int32_t TrailerExtraCount() const override { return _runHeader->NumTrailerExtra(); }
  bool InAcquisition() const override { return _runHeader->IsInAcquisition(); }
  double MassResolution() const override { return _runHeader->MassResolution(); }
  double ExpectedRunTime() const override { return _runHeader->ExpectedRunTime(); }
  Data::ToleranceUnits ToleranceUnit() const override {
    return static_cast<Data::ToleranceUnits>(_runHeader->ToleranceUnit());
  }
  std::int32_t FilterMassPrecision() const override { return _runHeader->FilterMassPrecision(); }
  std::string Comment1() const override { return _runHeader->Comment1(); }
  std::string Comment2() const override { return _runHeader->Comment2(); }
  std::int32_t FirstSpectrum() const override { return _runHeader->FirstSpectrum(); }
  std::int32_t LastSpectrum() const override { return _runHeader->LastSpectrum(); }
  double StartTime() const override { return _runHeader->StartTime(); }
  double EndTime() const override { return _runHeader->EndTime(); }
  double LowMass() const override { return _runHeader->LowMass(); }
  double HighMass() const override { return _runHeader->HighMass(); }
  // The stored integer, widened.
  double MaxIntensity() const override { return _runHeader->MaxIntensity(); }
  double MaxIntegratedIntensity() const override { return _runHeader->MaxIntegratedIntensity(); }
  std::string WriterProtocol() const override { return _runHeader->WriterProtocol(); }
  Data::Business::RawDataDomain DeviceDataDomain() const override { return _runHeader->DeviceDataDomain(); }

  const std::shared_ptr<RunHeader>& Source() const noexcept { return _runHeader; }

 private:
  std::shared_ptr<RunHeader> _runHeader;
};

// The short run-header view (scan range, times, masses) over the same device record; it keeps
// the stored integer maximum intensity as an integer.
class RunHeaderAccess : public Data::Interfaces::IRunHeaderAccess {
 public:
  explicit RunHeaderAccess(std::shared_ptr<RunHeader> runHeader);

  std::int32_t FirstSpectrum() const override { return _runHeader->FirstSpectrum(); }
  std::int32_t LastSpectrum() const override { return _runHeader->LastSpectrum(); }
  double StartTime() const override { return _runHeader->StartTime(); }
  double EndTime() const override { return _runHeader->EndTime(); }
  double LowMass() const override { return _runHeader->LowMass(); }
  double HighMass() const override { return _runHeader->HighMass(); }
  double MassResolution() const override { return _runHeader->MassResolution(); }
  double ExpectedRuntime() const override { return _runHeader->ExpectedRunTime(); }
  double MaxIntegratedIntensity() const override { return _runHeader->MaxIntegratedIntensity(); }
  std::int32_t MaxIntensity() const override { return _runHeader->MaxIntensity(); }
  Data::ToleranceUnits ToleranceUnit() const override {
    return static_cast<Data::ToleranceUnits>(_runHeader->ToleranceUnit());
  }

  const std::shared_ptr<RunHeader>& Source() const noexcept { return _runHeader; }

 private:
  std::shared_ptr<RunHeader> _runHeader;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
