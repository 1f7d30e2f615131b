#pragma once
// The value one scan gives a chromatogram: a sum, a largest intensity or the mass of the
// largest peak, over the whole scan or one mass range (both ends inclusive), a neutral-loss
// value, or a custom provider's value.
#include <memory>
#include <utility>

#include "data/chromatograms/IChromatogramPointRequest.h"
#include "data/chromatograms/IScanValueProvider.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/ToleranceMode.h"

namespace VelmorPexton::Corvane::Data::Business {

// The settings every point request carries.
class ChromatogramPointRequestBase : public Interfaces::IChromatogramPointRequest {
 public:
  bool AllData() const override { return allData_; }
  void SetAllData(bool value) override { allData_ = value; }
  double Scale() const override { return scale_; }
  void SetScale(double value) override { scale_ = value; }
  std::shared_ptr<Interfaces::IRangeAccess> MassRange() const override { return massRange_; }
  void SetMassRange(std::shared_ptr<Interfaces::IRangeAccess> value) override { massRange_ = std::move(value); }
  ChromatogramPointMode PointMode() const override { return pointMode_; }
  void SetPointMode(ChromatogramPointMode value) override { pointMode_ = value; }

 protected:
  bool allData_ = false;
  double scale_ = 1.0;
  std::shared_ptr<Interfaces::IRangeAccess> massRange_;
  ChromatogramPointMode pointMode_ = ChromatogramPointMode::Sum;
};

class ChromatogramPointRequest : public ChromatogramPointRequestBase {
 public:
  class CustomPointRequest;

  double DataForPoint(const Interfaces::ISimpleScanWithHeader& scan) const override;

  static std::shared_ptr<ChromatogramPointRequest> TotalIonRequest();
  static std::shared_ptr<ChromatogramPointRequest> BasePeakRequest();
  static std::shared_ptr<ChromatogramPointRequest> BasePeakMassRequest();
  static std::shared_ptr<ChromatogramPointRequest> MassRangeRequest(double lowMass, double highMass);
  static std::shared_ptr<ChromatogramPointRequest> BasePeakOverMassRangeRequest(double lowMass, double highMass);
  static std::shared_ptr<ChromatogramPointRequest> BasePeakMassOverMassRangeRequest(double lowMass, double highMass);
  // mass +- ToleranceFactor(mass, mode) * tolerance.
  static std::shared_ptr<ChromatogramPointRequest> SingleIonRequest(double mass, double tolerance, ToleranceMode mode);
  // A neutral-loss request; without options it takes 0.5 amu (precision 2).
  static std::shared_ptr<ChromatogramPointRequest> FragmentRequest(double lowMass, double highMass,
                                                                   const MassOptions* toleranceOptions);
  static std::shared_ptr<Interfaces::IChromatogramPointRequest> CustomRequest(
      std::shared_ptr<Interfaces::IScanValueProvider> provider);
  // The (mass, intensity) of the lowest-mass peak of the largest intensity above 0, in the
  // range (both ends inclusive) or, without one, the whole scan; (0, 0) when there is none.
  static std::pair<double, double> LargestPeak(const Interfaces::ISimpleScanWithHeader& scan,
                                               const Interfaces::IRangeAccess* range);
  // 0.001 for Mmu, mass / 1e6 for Ppm, 1 otherwise.
  static double ToleranceFactor(double mass, ToleranceMode mode);

 protected:
  static std::shared_ptr<ChromatogramPointRequest> Make(bool allData, ChromatogramPointMode mode, double low,
                                                        double high);
};

// A fragment value: with a negative low end, a neutral loss from each scan's last precursor;
// otherwise the largest intensity in the fixed window.
class NeutralChromatogramPointRequest : public ChromatogramPointRequest {
 public:
  const MassOptions& Tolerance() const { return tolerance_; }
  void SetTolerance(const MassOptions& value) { tolerance_ = value; }
  double DataForPoint(const Interfaces::ISimpleScanWithHeader& scan) const override;

 private:
  MassOptions tolerance_{0.5, ToleranceUnits::amu, 2};
};

// The provider's value, scaled; the range and mode are carried only.
class ChromatogramPointRequest::CustomPointRequest : public ChromatogramPointRequestBase {
 public:
  explicit CustomPointRequest(std::shared_ptr<Interfaces::IScanValueProvider> provider)
      : valueProvider_(std::move(provider)) {}
  const std::shared_ptr<Interfaces::IScanValueProvider>& ValueProvider() const { return valueProvider_; }
  // 0 without a provider.
  double DataForPoint(const Interfaces::ISimpleScanWithHeader& scan) const override;

 private:
  std::shared_ptr<Interfaces::IScanValueProvider> valueProvider_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
