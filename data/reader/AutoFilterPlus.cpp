/*
 * Collects filter entries from the scan filters of a file's mass-spectrometer device. The factory
 * functions check the reader and make a builder, whose constructor reads the device's filters once
 * into allFilter_. The Add methods derive entries from that set and append them to filterList_ in
 * call order, without dropping repeats. MergeCvValues rewrites the list accumulated so far, so
 * call it after the additions it should cover; entries added later stay unmerged and unsorted.
 */
#include "data/reader/AutoFilterPlus.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "base/Exceptions.h"
#include "data/events/ActivationType.h"
#include "data/events/MSOrderType.h"
#include "data/events/MsOrderTable.h"
#include "data/events/ScanEventHelper.h"
#include "data/events/ScanFilterHelper.h"
#include "data/events/ScanModeType.h"
#include "data/events/TriState.h"
#include "data/reader/Extensions.h"
#include "data/reader/FilterWithString.h"
#include "data/reader/IRawDataPlus.h"
#include "platform/Culture.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Data::Business {

using Interfaces::FilterPrecisionMode;
using Interfaces::IFilterWithString;
using Interfaces::IRawDataPlus;
using Interfaces::IScanFilter;

namespace {

bool CultureLess(const std::string& a, const std::string& b) { return Platform::Culture::Current().Compare(a, b) < 0; }

// Used as a map order, this also decides identity: two texts the current culture compares as equal
// are one key, even if their bytes differ.
struct CultureOrder {
  bool operator()(const std::string& a, const std::string& b) const { return CultureLess(a, b); }
};

// Higher orders get no entry of their own and show up only through "MSn".
constexpr int kHighestNamedOrder = 10;

}  // namespace

AutoFilterPlus::AutoFilterEnhanced::AutoFilterEnhanced(std::shared_ptr<IRawDataPlus> rawData, bool applyTimeLimits,
                                                       double minTime, double maxTime, FilterPrecisionMode mode,
                                                       std::int32_t decimalPlaces)
    : rawData_(std::move(rawData)) {
  if (!rawData_) throw ArgumentNullException("rawData");
  // Returning here leaves allFilter_ without a value, which turns the later additions and the
  // merge into no-ops.
  if (!Extensions::SelectMsData(*rawData_)) return;
  std::vector<std::shared_ptr<IScanFilter>> filters;
  // The decimal places matter only in this branch; Auto takes the filters as the reader gives
  // them.
  if (mode != FilterPrecisionMode::Auto) {
    filters = applyTimeLimits
                  ? Extensions::GetAccurateFiltersForTimeRange(*rawData_, minTime, maxTime, mode, decimalPlaces)
                  : rawData_->GetAccurateFilters(mode, decimalPlaces);
  } else {
    filters =
        applyTimeLimits ? Extensions::GetFiltersForTimeRange(*rawData_, minTime, maxTime) : rawData_->GetFilters();
  }
  // A reader that hands out a missing filter gives no entry for it.
  std::erase(filters, nullptr);
  // Assigned even when no filter was found. An empty set still counts as having a device, so
  // AddEmptyFilter works on it.
  allFilter_ = std::move(filters);
}

// The test of allFilter_ comes first, so a builder without a device leaves the reader's selection
// alone.
bool AutoFilterPlus::AutoFilterEnhanced::CanAdd() { return allFilter_ && Extensions::SelectMsData(*rawData_); }

void AutoFilterPlus::AutoFilterEnhanced::AddByText(const std::string& text) {
  filterList_.push_back(std::make_shared<FilterWithString>(*rawData_, text));
}

void AutoFilterPlus::AutoFilterEnhanced::AddEmptyFilter() {
  if (!CanAdd()) return;
  AddByText("");
}

// One pass records which orders occur, then the entries follow in ascending order whatever the
// order of the filters. Filters of orders 3, 1, 12 and 3 give "MS", "MS3" and, with addMsn, "MSn".
void AutoFilterPlus::AutoFilterEnhanced::AddMsOrderFilters(bool addMsn) {
  if (!CanAdd()) return;
  // Indexed by the order itself, hence the extra element; slot 0 stays unused.
  std::array<bool, kHighestNamedOrder + 1> present{};
  bool anyMsn = false;
  for (const auto& filter : *allFilter_) {
    // Parent, neutral-loss and neutral-gain orders are negative and count towards nothing.
    const int order = static_cast<int>(filter->MSOrder());
    if (order >= 1 && order <= kHighestNamedOrder) present[static_cast<std::size_t>(order)] = true;
    if (order > 1) anyMsn = true;
  }
  if (present[1]) AddByText("MS");
  for (int order = 2; order <= kHighestNamedOrder; ++order) {
    if (present[static_cast<std::size_t>(order)]) AddByText("MS" + std::to_string(order));
  }
  if (addMsn && anyMsn) AddByText("MSn");
}

// Looks through the reactions of each filter above order 1 and adds one entry per listed
// activation type that occurs, however often it does. Types outside the table add nothing.
void AutoFilterPlus::AutoFilterEnhanced::AddActivationTypeFilters() {
  if (!CanAdd()) return;
  using FilterEnums::ActivationType;
  struct Named {
    ActivationType type;
    const char* text;
    bool seen;
  };
  std::array<Named, 5> named{{{ActivationType::CollisionInducedDissociation, "CID", false},
                              {ActivationType::ElectronTransferDissociation, "ETD", false},
                              {ActivationType::HigherEnergyCollisionalDissociation, "HCD", false},
                              {ActivationType::UltraVioletPhotoDissociation, "UVPD", false},
                              {ActivationType::ElectronInducedDissociation, "EID", false}}};
  for (const auto& filter : *allFilter_) {
    if (static_cast<int>(filter->MSOrder()) <= 1) continue;
    const auto mode = filter->ScanMode();
    if (mode == FilterEnums::ScanModeType::Q1Ms || mode == FilterEnums::ScanModeType::Q3Ms) continue;
    auto reactions = MsOrderTable::CreateReactions(*filter);
    std::erase(reactions, nullptr);
    for (const auto& stage : MsOrderTable::CreateStages(reactions)) {
      for (const auto& reaction : stage->Reactions()) {
        // The flag is sticky, so a later reaction of another type does not clear it.
        for (auto& n : named) n.seen = n.seen || reaction->ActivationType() == n.type;
      }
    }
  }
  // Entries come out in table order, not in the order the types were met.
  for (const auto& n : named) {
    if (n.seen) AddByText(n.text);
  }
}

// Builds the new entries in a local list, narrows them by mustContain, sorts them if compound
// names are present, and appends them last. A failure on the way therefore leaves filterList_ as
// it was.
void AutoFilterPlus::AutoFilterEnhanced::AddUniqueFilters(const std::string& mustContain) {
  // Blank text means no restriction. It also allows the name-only entries below, which are left
  // out for a subset.
  const bool subset = !Platform::IsBlank(mustContain);
  if (!CanAdd()) return;

  std::vector<std::shared_ptr<FilterWithString>> entries;
  bool anyNamed = false;
  for (const auto& filter : *allFilter_) {
    auto entry = std::make_shared<FilterWithString>();
    entry->SetScanFilter(filter);
    entry->SetFilter(filter->ToString());
    if (includeCompoundNames_) {
      const std::string name = filter->Name();
      if (!name.empty()) {
        entry->SetName(name);
        // FilterWithName is set only together with a name; the split into named and unnamed
        // entries and the merge both rely on that.
        entry->SetFilterWithName(name + compoundNameSeparator_ + entry->Filter());
        anyNamed = true;
      }
    }
    entries.push_back(std::move(entry));
  }

  if (subset) {
    auto parsed = rawData_->GetFilterFromString(mustContain);
    if (!parsed) throw ArgumentException("Not a valid filter", "mustContain");
    // A reader without instrument data is treated as not being of this file kind.
    auto instrument = rawData_->GetInstrumentData();
    const ScanFilterHelper helper(parsed, instrument && instrument->IsZqtSorvelFile(),
                                  rawData_->RunHeaderEx()->FilterMassPrecision());
    std::erase_if(entries, [&helper](const std::shared_ptr<FilterWithString>& entry) {
      return !ScanEventHelper(entry->ScanFilter()).TestScanAgainstFilter(helper);
    });
  }

  // Final order: name-only entries, then named ones sorted by name and filter text, then unnamed
  // ones in device order. Without names the device order is kept.
  std::vector<Entry> ordered;
  if (anyNamed) {
    std::vector<std::shared_ptr<FilterWithString>> named;
    std::vector<std::shared_ptr<FilterWithString>> unnamed;
    for (auto& entry : entries) (entry->FilterWithName().empty() ? unnamed : named).push_back(std::move(entry));
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
      return CultureLess(a->FilterWithName(), b->FilterWithName());
    });
    if (!subset) {
      // A compound with several filters also gets an entry for all of its scans.
      std::vector<std::string> repeated;
      // Sorting has put equal names side by side, so comparing neighbours finds repeats. For names
      // A, A, A, B, the second A adds a name-only entry, the third is already in repeated, and B
      // adds none.
      for (std::size_t i = 1; i < named.size(); ++i) {
        const std::string& name = named[i]->Name();
        if (name != named[i - 1]->Name()) continue;
        if (std::find(repeated.begin(), repeated.end(), name) != repeated.end()) continue;
        repeated.push_back(name);
        auto nameOnly = std::make_shared<FilterWithString>();
        nameOnly->SetName(name);
        ordered.push_back(std::move(nameOnly));
      }
    }
    ordered.insert(ordered.end(), named.begin(), named.end());
    ordered.insert(ordered.end(), unnamed.begin(), unnamed.end());
  } else {
    ordered.assign(entries.begin(), entries.end());
  }
  filterList_.insert(filterList_.end(), ordered.begin(), ordered.end());
}

void AutoFilterPlus::AutoFilterEnhanced::MergeCvValues() {
  if (!allFilter_) return;
  filterList_ = MergeCv(filterList_);
}

// Rewrites the entries whose compensation voltage is On, then removes duplicates from the whole
// list, including entries that were not rewritten.
std::vector<AutoFilterPlus::AutoFilterEnhanced::Entry> AutoFilterPlus::AutoFilterEnhanced::MergeCv(
    const std::vector<Entry>& list) const {
  auto merges = [](const Entry& entry) {
    if (!entry) return false;
    // A name without a combined text marks a name-only entry, which has no filter to rewrite.
    if (!entry->Name().empty() && entry->FilterWithName().empty()) return false;
    const auto& filter = entry->ScanFilter();
    return filter && filter->CompensationVoltage() == FilterEnums::TriState::On;
  };
  // Decided before any flag changes, so that entries sharing one filter object are all
  // rewritten, not only the first of them.
  std::vector<bool> merged;
  merged.reserve(list.size());
  for (const auto& entry : list) merged.push_back(merges(entry));

  std::map<std::string, Entry, CultureOrder> byKey;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Entry entry = list[i];
    if (!entry) continue;
    if (merged[i]) {
      auto filter = entry->ScanFilter();
      filter->SetCompensationVoltage(FilterEnums::TriState::Any);
      // A new entry is made rather than changing the old one, so lists already returned by
      // FilterList keep their former texts.
      auto replacement = std::make_shared<FilterWithString>();
      replacement->SetFilter(filter->ToString());
      replacement->SetScanFilter(filter);
      replacement->SetName(entry->Name());
      if (!entry->Name().empty()) {
        replacement->SetFilterWithName(entry->Name() + compoundNameSeparator_ + replacement->Filter());
      }
      entry = std::move(replacement);
    }
    // Computed after the rewrite, so filters whose texts have become equal share a key. The name
    // is part of it, which keeps the same filter apart for different compounds.
    std::string key = entry->Name().empty() ? entry->Filter() : entry->Name() + ":" + entry->Filter();
    // emplace does not overwrite, so the earliest entry of a key survives.
    byKey.emplace(std::move(key), std::move(entry));
  }
  std::vector<Entry> result;
  result.reserve(byKey.size());
  for (auto& [key, entry] : byKey) result.push_back(std::move(entry));
  return result;
}

std::shared_ptr<Interfaces::IEnhancedAutoFilter> AutoFilterPlus::EnhancedAutoFilter(
    std::shared_ptr<IRawDataPlus> file) {
  return EnhancedAutoFilter(std::move(file), FilterPrecisionMode::Auto, 2);
}

std::shared_ptr<Interfaces::IEnhancedAutoFilter> AutoFilterPlus::EnhancedAutoFilter(std::shared_ptr<IRawDataPlus> file,
                                                                                    double startTime, double endTime) {
  return EnhancedAutoFilter(std::move(file), startTime, endTime, FilterPrecisionMode::Auto, 2);
}

std::shared_ptr<Interfaces::IEnhancedAutoFilter> AutoFilterPlus::EnhancedAutoFilter(std::shared_ptr<IRawDataPlus> file,
                                                                                    double startTime, double endTime,
                                                                                    FilterPrecisionMode mode,
                                                                                    std::int32_t decimalPlaces) {
  // Checked here so that the error names this function's parameter instead of the constructor's
  // rawData.
  if (!file) throw ArgumentNullException("file");
  return std::make_shared<AutoFilterEnhanced>(std::move(file), true, startTime, endTime, mode, decimalPlaces);
}

std::shared_ptr<Interfaces::IEnhancedAutoFilter> AutoFilterPlus::EnhancedAutoFilter(std::shared_ptr<IRawDataPlus> file,
                                                                                    FilterPrecisionMode mode,
                                                                                    std::int32_t decimalPlaces) {
  if (!file) throw ArgumentNullException("file");
  // The zero times are placeholders; with the limits off the constructor does not read them.
  return std::make_shared<AutoFilterEnhanced>(std::move(file), false, 0.0, 0.0, mode, decimalPlaces);
}

}  // namespace VelmorPexton::Corvane::Data::Business
