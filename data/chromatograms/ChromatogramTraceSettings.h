#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/chromatograms/IChromatogramSettings.h"
#include "data/chromatograms/IChromatogramSettingsEx.h"
#include "data/chromatograms/IChromatogramTraceSettingsAccess.h"
#include "data/chromatograms/IScanValueProvider.h"
#include "data/chromatograms/TraceType.h"
#include "data/core/CorvaneDataObject.h"
#include "data/spectra/IRangeAccess.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Business {

// The request for one chromatogram trace. A new request is a TIC trace over every scan.
//
// The mass windows are held as shared Range objects; copies (Clone and the copying
// constructors) make windows of their own.
class ChromatogramTraceSettings : public CorvaneDataObject,
                                  public virtual Interfaces::IChromatogramSettingsEx,
                                  public virtual Interfaces::IChromatogramSettings,
                                  public virtual Interfaces::IChromatogramTraceSettingsAccess {
 public:
  ChromatogramTraceSettings() = default;
  explicit ChromatogramTraceSettings(TraceType trace) : trace_(trace) {}
  // Copies delay, filter, fragment mass, reference flag, trace, the windows (as new ranges, a
  // missing window becoming 0-0) and the compound names; not the provider or the time range.
  // A null `access` is an argument error.
  explicit ChromatogramTraceSettings(const Interfaces::IChromatogramTraceSettingsAccess* access);
  // A mass-range trace over the given windows; the array's entries must be present.
  ChromatogramTraceSettings(std::string filter, const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges);

  // As the access constructor, without the compound names. A null `settings` is an argument
  // error.
  static std::shared_ptr<ChromatogramTraceSettings> FromChromatogramSettings(
      const Interfaces::IChromatogramSettings* settings);

  const std::vector<std::string>& CompoundNames() const override { return compoundNames_; }
  void SetCompoundNames(std::vector<std::string> value) override { compoundNames_ = std::move(value); }
  double DelayInMin() const override { return delayInMin_; }
  void SetDelayInMin(double value) { delayInMin_ = value; }
  const std::string& Filter() const override { return filter_; }
  void SetFilter(std::string value) { filter_ = std::move(value); }
  double FragmentMass() const override { return fragmentMass_; }
  void SetFragmentMass(double value) { fragmentMass_ = value; }
  bool IncludeReference() const override { return includeReference_; }
  void SetIncludeReference(bool value) { includeReference_ = value; }
  std::vector<std::shared_ptr<Interfaces::IRangeAccess>> MassRanges() const override;
  void SetMassRanges(std::vector<std::shared_ptr<Range>> value) { massRanges_ = std::move(value); }
  TraceType Trace() const override { return trace_; }
  void SetTrace(TraceType value) { trace_ = value; }
  std::shared_ptr<Interfaces::IScanValueProvider> CustomValueProvider() const override { return customValueProvider_; }
  void SetCustomValueProvider(std::shared_ptr<Interfaces::IScanValueProvider> value) override {
    customValueProvider_ = std::move(value);
  }
  std::shared_ptr<Interfaces::IRangeAccess> RtRange() const override { return rtRange_; }
  void SetRtRange(std::shared_ptr<Range> value) { rtRange_ = std::move(value); }

  std::int32_t MassRangeCount() const override;
  // Resizes the windows to `count` (negative counts as 0), keeping those in place; new slots
  // are empty.
  void SetMassRangeCount(std::int32_t count);
  std::shared_ptr<Interfaces::IRangeAccess> GetMassRange(std::int32_t index) const override;
  // Stores a new window with the given ends; an index outside the windows does nothing. A
  // null `range` inside them is an argument error.
  void SetMassRange(std::int32_t index, const Interfaces::IRangeAccess* range);

  // Its own windows, time range and compound names; the provider is shared.
  std::shared_ptr<ChromatogramTraceSettings> Clone() const;

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  std::vector<std::string> compoundNames_;
  double delayInMin_ = 0.0;
  std::string filter_;
  double fragmentMass_ = 0.0;
  bool includeReference_ = false;
  std::vector<std::shared_ptr<Range>> massRanges_;
  TraceType trace_ = TraceType::TIC;
  std::shared_ptr<Interfaces::IScanValueProvider> customValueProvider_;
  std::shared_ptr<Range> rtRange_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
