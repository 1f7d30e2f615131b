/*
 * Builds the lookup tables behind the filter parser's words and answers queries on them. Names and
 * values come as parallel lists from FilterStringTokens, except the MS orders, which are generated
 * here. Tokens() folds all of it into one map on first use, and Find reads that map with a key the
 * caller has already folded. The StringIndex in a token is its position in its own name list; for
 * an MS-order token, MsOrderValue and PrecursorCount follow it back into MsOrders().
 */
#include "scans/filters/FilterParserDictionary.h"

#include <fmt/format.h>

#include <vector>

#include "base/Exceptions.h"
#include "scans/events/FilterStringTokens.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {
namespace {

struct MsOrderEntry {
  std::string name;
  std::int32_t order;
  std::int32_t precursors;
};

// Row position matters, because the map stores it as StringIndex: "ms" is row 0, and "ms3" is row
// 2 with order 3 and two precursors. The three words after "ms100" have negative orders and one
// precursor.
const std::vector<MsOrderEntry>& MsOrders() {
  static const std::vector<MsOrderEntry> table = [] {
    std::vector<MsOrderEntry> t;
    t.push_back({"ms", 1, 0});
    for (int n = 2; n <= 100; ++n) t.push_back({fmt::format("ms{}", n), n, n - 1});
    t.push_back({"cng", -3, 1});
    t.push_back({"cnl", -2, 1});
    t.push_back({"pr", -1, 1});
    return t;
  }();
  return table;
}

using Map = std::unordered_map<std::string, TokenWithCategory>;

// Both lists are read by the same index, so `values` must be at least as long as `names`. Skipped
// names still count towards the stored position.
void Add(Map& map, TokenCategory category, const std::vector<std::string>& names,
         const std::vector<std::int32_t>& values) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty() || names[i].find("Any") != std::string::npos) continue;
    const auto key = FilterParserDictionary::ToLowerAscii(names[i]);
    const TokenWithCategory token{category, values[i], static_cast<std::int32_t>(i)};
    // emplace leaves an existing entry alone and reports false, so names that differ in case
    // alone, or one word in two categories, raise an exception instead of one hiding the other.
    if (!map.emplace(key, token).second) {
      throw Data::ArgumentException(fmt::format("An item with the same key has already been added. Key: {}", key));
    }
  }
}

// Built on the first call, under the language's thread-safe static initialisation. If Add throws,
// the map stays unbuilt and the next call tries again.
const Map& Tokens() {
  static const Map map = [] {
    using T = FilterStringTokens;
    Map m;
    Add(m, TokenCategory::IonizationMode, T::IonizationModeNames(), T::IonizationModeTokenValues());
    Add(m, TokenCategory::MassAnalyzer, T::MassAnalyzerNames(), T::MassAnalyzerTokenValues());
    Add(m, TokenCategory::SectorScan, T::SectorScanNames(), T::SectorScanTokenValues());
    Add(m, TokenCategory::Lock, T::LockNames(), T::LockTokenValues());
    Add(m, TokenCategory::FreeRegion, T::FreeRegionNames(), T::FreeRegionTokenValues());
    Add(m, TokenCategory::SpsMultiNotch, T::SpsMultiNotchNames(), T::SpsMultiNotchTokenValues());
    Add(m, TokenCategory::PhotoIonization, T::PhotoIonizationNames(), T::PhotoIonizationTokenValues());
    Add(m, TokenCategory::Polarity, T::PolarityNames(), T::PolarityTokenValues());
    Add(m, TokenCategory::ScanDataType, T::ScanDataTypeNames(), T::ScanDataTypeTokenValues());
    Add(m, TokenCategory::Corona, T::CoronaNames(), T::CoronaTokenValues());
    Add(m, TokenCategory::DataDependent, T::DataDependentNames(), T::DataDependentTokenValues());
    Add(m, TokenCategory::SupplementalActivation, T::SupplementalActivationNames(),
        T::SupplementalActivationTokenValues());
    Add(m, TokenCategory::MultiStateActivation, T::MultiStateActivationNames(), T::MultiStateActivationTokenValues());
    Add(m, TokenCategory::AccurateMass, T::AccurateMassNames(), T::AccurateMassTokenValues());
    Add(m, TokenCategory::ScanMode, T::ScanModeNames(), T::ScanModeTokenValues());
    Add(m, TokenCategory::Multiplex, T::MultiplexNames(), T::MultiplexTokenValues());
    {
      std::vector<std::string> names;
      std::vector<std::int32_t> values;
      for (const auto& e : MsOrders()) {
        names.push_back(e.name);
        values.push_back(e.order);
      }
      Add(m, TokenCategory::MsOrder, names, values);
    }
    Add(m, TokenCategory::Detector, T::DetectorNames(), T::DetectorTokenValues());
    Add(m, TokenCategory::MultiPhotonDissociation, T::MultiPhotonDissociationNames(),
        T::MultiPhotonDissociationTokenValues());
    Add(m, TokenCategory::ElectronCaptureDissociation, T::ElectronCaptureDissociationNames(),
        T::ElectronCaptureDissociationTokenValues());
    Add(m, TokenCategory::SourceFragmentation, T::SourceFragmentationNames(), T::SourceFragmentationTokenValues());
    Add(m, TokenCategory::CompensationVoltage, T::CompensationVoltageNames(), T::CompensationVoltageTokenValues());
    return m;
  }();
  return map;
}

}  // namespace

std::string FilterParserDictionary::ToLowerAscii(std::string_view text) {
  std::string out(text);
  // Bytes outside A to Z, those of multi-byte characters included, pass through unchanged.
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::optional<TokenWithCategory> FilterParserDictionary::Find(std::string_view key) {
  const auto& map = Tokens();
  const auto it = map.find(std::string(key));
  if (it == map.end()) return std::nullopt;
  return it->second;
}

// The index must come from an MsOrder token, as other categories count in their own lists. at()
// throws when it is outside the table; a negative index turns into a huge unsigned one and throws
// too.
std::int32_t FilterParserDictionary::MsOrderValue(std::int32_t index) {
  return MsOrders().at(static_cast<std::size_t>(index)).order;
}

std::int32_t FilterParserDictionary::PrecursorCount(std::int32_t index) {
  return MsOrders().at(static_cast<std::size_t>(index)).precursors;
}

// The result is the name's position in the list, which the parser casts straight to an activation
// type.
std::optional<std::int32_t> FilterParserDictionary::FindActivation(std::string_view name) {
  // Every activation name but "Any" (which a precursor writes by leaving the name out) and
  // the end marker.
  const auto& names = FilterStringTokens::ActivationTypes();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i == 6 || names[i] == "LastActivation") continue;
    if (names[i] == name) return static_cast<std::int32_t>(i);
  }
  return std::nullopt;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
