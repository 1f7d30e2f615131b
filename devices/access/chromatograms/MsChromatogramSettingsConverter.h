#pragma once
// Turns one trace setting of a mass-spectrometer chromatogram into its deliveries: the
// trace's point request, and for a mass-range trace with base peaks a second request whose
// values are the base-peak masses.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/chromatograms/IChromatogramSettingsEx.h"
#include "data/core/IExecute.h"
#include "data/events/IScanFilter.h"
#include "data/events/ScanSelect.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/Range.h"
#include "devices/access/chromatograms/ChromatogramDelivery.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class MsChromatogramSettingsConverter : public Data::IExecute {
 public:
  using Deliveries = std::vector<std::shared_ptr<ChromatogramDelivery>>;

  const std::optional<Deliveries>& Delivery() const { return delivery_; }
  std::int32_t FileMassPrecision() const { return fileMassPrecision_; }
  void SetFileMassPrecision(std::int32_t value) { fileMassPrecision_ = value; }
  const std::string& ParseError() const { return parseError_; }
  const std::shared_ptr<Data::Interfaces::IChromatogramSettingsEx>& Settings() const { return settings_; }
  void SetSettings(std::shared_ptr<Data::Interfaces::IChromatogramSettingsEx> value) { settings_ = std::move(value); }
  const Data::Business::Range& TimeRange() const { return timeRange_; }
  void SetTimeRange(const Data::Business::Range& value) { timeRange_ = value; }
  const std::optional<Data::Business::MassOptions>& Tolerance() const { return tolerance_; }
  void SetTolerance(std::optional<Data::Business::MassOptions> value) { tolerance_ = std::move(value); }
  bool AddBasePeakMasses() const { return addBasePeakMasses_; }
  void SetAddBasePeakMasses(bool value) { addBasePeakMasses_ = value; }

  // An unusable filter text leaves no delivery and its text as the parse error.
  void Execute() override;

  // The mass window of range `index`: a single mass (high 0) or equal or reversed ends become
  // the mass plus and minus the tolerance (0.5 without options).
  static Data::Business::Range CalculateMassRange(
      const Data::Business::MassOptions* toleranceOptions,
      const std::vector<std::shared_ptr<Data::Interfaces::IRangeAccess>>& massRanges, std::size_t index);
  // Half-to-even rounding of the first range's low end for 0 <= x <= 99.1, else 0.
  static std::int32_t PrecursorIndex(double x);
  // The parsed filter with masses at the given precision; none when the text is no filter.
  static std::shared_ptr<Data::Interfaces::IScanFilter> GetFilterFromString(const std::string& text);

 private:
  Deliveries CreateDeliveryForTrace(const Data::Interfaces::IChromatogramSettingsEx& trace) const;
  std::shared_ptr<Data::Business::ScanSelect> CreateScanSelect(
      const Data::Interfaces::IChromatogramSettingsEx& trace) const;
  std::shared_ptr<Data::Interfaces::IScanFilter> ParsedFilter(const std::string& text) const;

  std::optional<Deliveries> delivery_;
  std::int32_t fileMassPrecision_ = 2;
  std::string parseError_;
  std::shared_ptr<Data::Interfaces::IChromatogramSettingsEx> settings_;
  Data::Business::Range timeRange_;
  std::optional<Data::Business::MassOptions> tolerance_;
  bool addBasePeakMasses_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
