/*
 * Copies, edits and compares the settings that describe one chromatogram trace. The mass windows
 * are the delicate part: they sit behind shared pointers, and a slot may be null after
 * SetMassRangeCount has grown the list. Paths that copy from another settings object build new
 * Range objects, while the getters hand out the stored ones.
 */
#include "data/chromatograms/ChromatogramTraceSettings.h"

#include <cstddef>

#include "base/Exceptions.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {

// Fills a null slot with 0-0, so settings copied through an interface have no null windows.
std::shared_ptr<Range> CopyOrEmpty(const std::shared_ptr<Interfaces::IRangeAccess>& source) {
  return source ? std::make_shared<Range>(source->Low(), source->High()) : std::make_shared<Range>(0.0, 0.0);
}

}  // namespace

ChromatogramTraceSettings::ChromatogramTraceSettings(const Interfaces::IChromatogramTraceSettingsAccess* access) {
  if (access == nullptr) throw ArgumentNullException("access");
  delayInMin_ = access->DelayInMin();
  filter_ = access->Filter();
  fragmentMass_ = access->FragmentMass();
  includeReference_ = access->IncludeReference();
  trace_ = access->Trace();
  // Indexes stay below the count, so when the source is this class the -1 to -1 answer of
  // GetMassRange is not copied in as a window.
  const std::int32_t count = access->MassRangeCount();
  for (std::int32_t i = 0; i < count; ++i) massRanges_.push_back(CopyOrEmpty(access->GetMassRange(i)));
  compoundNames_ = access->CompoundNames();
}

// Stricter than the copying paths: a null window throws here instead of becoming 0-0.
ChromatogramTraceSettings::ChromatogramTraceSettings(
    std::string filter, const std::vector<std::shared_ptr<Interfaces::IRangeAccess>>& ranges)
    : filter_(std::move(filter)), trace_(TraceType::MassRange) {
  massRanges_.reserve(ranges.size());
  for (const auto& range : ranges) {
    if (!range) throw ArgumentNullException("ranges");
    massRanges_.push_back(std::make_shared<Range>(range->Low(), range->High()));
  }
}

std::shared_ptr<ChromatogramTraceSettings> ChromatogramTraceSettings::FromChromatogramSettings(
    const Interfaces::IChromatogramSettings* settings) {
  if (settings == nullptr) throw ArgumentNullException("settings");
  auto copy = std::make_shared<ChromatogramTraceSettings>(settings->Trace());
  copy->delayInMin_ = settings->DelayInMin();
  copy->filter_ = settings->Filter();
  copy->fragmentMass_ = settings->FragmentMass();
  copy->includeReference_ = settings->IncludeReference();
  for (const auto& range : settings->MassRanges()) copy->massRanges_.push_back(CopyOrEmpty(range));
  return copy;
}

// The vector is new but its pointers are the stored windows, and unfilled slots come out as null.
std::vector<std::shared_ptr<Interfaces::IRangeAccess>> ChromatogramTraceSettings::MassRanges() const {
  return {massRanges_.begin(), massRanges_.end()};
}

std::int32_t ChromatogramTraceSettings::MassRangeCount() const { return SharedArrayCount(massRanges_.size()); }

// Growing from 3 to 5 leaves slots 3 and 4 null until SetMassRange fills them. GetMassRange(3)
// then returns null, while GetMassRange(5) is outside the list and returns -1 to -1.
void ChromatogramTraceSettings::SetMassRangeCount(std::int32_t count) {
  massRanges_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
}

std::shared_ptr<Interfaces::IRangeAccess> ChromatogramTraceSettings::GetMassRange(std::int32_t index) const {
  if (index >= 0 && static_cast<std::size_t>(index) < massRanges_.size()) {
    return massRanges_[static_cast<std::size_t>(index)];
  }
  // A fresh object on each call, so editing it does not affect the settings.
  return std::make_shared<Range>(-1.0, -1.0);
}

void ChromatogramTraceSettings::SetMassRange(std::int32_t index, const Interfaces::IRangeAccess* range) {
  // The index is checked first, so a null range with an index outside the list is ignored rather
  // than thrown on.
  if (index < 0 || static_cast<std::size_t>(index) >= massRanges_.size()) return;
  if (range == nullptr) throw ArgumentNullException("range");
  // Replaces the pointer instead of editing the old window, so a caller still holding the earlier
  // range keeps its old ends.
  massRanges_[static_cast<std::size_t>(index)] = std::make_shared<Range>(range->Low(), range->High());
}

std::shared_ptr<ChromatogramTraceSettings> ChromatogramTraceSettings::Clone() const {
  // The windows and the time range are mutable: a clone that shared them would change when its
  // source is edited, so it gets windows of its own. The provider is shared.
  auto clone = std::make_shared<ChromatogramTraceSettings>(*this);
  // Iterates by reference because the pointers themselves are replaced. Null slots stay null here,
  // unlike in the copies that go through CopyOrEmpty.
  for (auto& range : clone->massRanges_) {
    if (range) range = std::make_shared<Range>(*range);
  }
  if (rtRange_) clone->rtRange_ = std::make_shared<Range>(*rtRange_);
  return clone;
}

// Passes every field of the class to the comparison. A field added to the class must be listed
// here too, or two requests that differ only in it will compare as equal.
bool ChromatogramTraceSettings::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  return CompareMembers(*this, other, deep, Member(&ChromatogramTraceSettings::compoundNames_),
                        Member(&ChromatogramTraceSettings::delayInMin_), Member(&ChromatogramTraceSettings::filter_),
                        Member(&ChromatogramTraceSettings::fragmentMass_),
                        Member(&ChromatogramTraceSettings::includeReference_),
                        Member(&ChromatogramTraceSettings::massRanges_), Member(&ChromatogramTraceSettings::trace_),
                        Member(&ChromatogramTraceSettings::customValueProvider_),
                        Member(&ChromatogramTraceSettings::rtRange_));
}

}  // namespace VelmorPexton::Corvane::Data::Business
