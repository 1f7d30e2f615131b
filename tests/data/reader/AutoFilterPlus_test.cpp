/*
 * Tests the filter-list builders that AutoFilterPlus makes from a raw file, and the
 * FilterWithString entries they hold, against in-memory files. Tables of FilterCase rows become
 * scans through FilterOf and FileOf, Reader or AskingReader serves them to a builder, and the
 * builder's Add methods append entries that Texts flattens to strings for comparison. ParseOrder
 * stands behind each file as its filter parser, so which typed filters are valid is decided here.
 * Expected lists are compared whole, so both the content and the order of the entries count.
 * MergeCvValues works on entries already present, so the tests call it after the Add methods.
 */
#include "data/reader/AutoFilterPlus.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/ActivationType.h"
#include "data/events/MSOrderType.h"
#include "data/events/MsReaction.h"
#include "data/events/MsStage.h"
#include "data/events/ScanModeType.h"
#include "data/events/TriState.h"
#include "data/reader/FilterWithString.h"
#include "tests/support/InMemoryRawData.h"
#include "tests/support/InMemoryScanFilter.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

using FilterEnums::ActivationType;
using FilterEnums::MSOrderType;
using FilterEnums::ScanModeType;
using FilterEnums::TriState;
using Interfaces::FilterPrecisionMode;

// A filter whose text shows its compensation voltage while that is On, as a device's does.
class CvFilter : public Testing::InMemoryScanFilter {
 public:
  // The suffix is worked out on each call from the current voltage state. "ms" at -40 reads "ms
  // cv=-40" and at -60 "ms cv=-60", but once the state is no longer On both read "ms", which is
  // what the merge tests rely on.
  std::string ToString() const override {
    const std::string text = InMemoryScanFilter::ToString();
    return CompensationVoltage() == TriState::On ? text + " cv=" + cv : text;
  }
  std::string cv;
};

// One distinct filter of the fixture's MS device.
struct FilterCase {
  // The tables fill these fields by position, so a new field belongs at the end. Trailing fields
  // may be left out: {"ms"} alone is an unnamed MS filter in Full mode with no activations and no
  // voltage.
  std::string text;
  MSOrderType order = MSOrderType::Ms;
  std::string name;
  std::vector<ActivationType> activations;
  ScanModeType mode = ScanModeType::Full;
  std::string cv;  // a compensation voltage that is On when not empty
};

// Builds new filter, reaction and stage objects on each call, so two scans made from equal rows
// still hold separate filters.
std::shared_ptr<Interfaces::IScanFilter> FilterOf(const FilterCase& filterCase) {
  auto filter = std::make_shared<CvFilter>();
  filter->SetText(filterCase.text);
  auto& event = filter->Event();
  event.SetMSOrder(filterCase.order);
  event.SetName(filterCase.name);
  event.SetScanMode(filterCase.mode);
  // Each activation becomes a stage of its own with a single reaction, in the row's order. A row
  // with HCD and ETD thus gives two stages, not one stage with two reactions. The precursor mass
  // is the same for all and no test looks at it.
  for (const ActivationType type : filterCase.activations) {
    auto reaction = std::make_shared<MsReaction>();
    reaction->SetPrecursorMass(500.0);
    reaction->SetActivationType(type);
    event.AddMsStage(std::make_shared<MsStage>(std::vector<std::shared_ptr<IReaction>>{reaction}));
  }
  filter->cv = filterCase.cv;
  // The text in cv and the voltage state must agree, as ToString shows cv just when the state is
  // On. An empty cv gives Off, which one merge test checks for.
  event.SetCompensationVoltage(filterCase.cv.empty() ? TriState::Off : TriState::On);
  return filter;
}

// "ms" and "msN" (any case) parse to filters of that order, "" and "any" to the filter of
// every scan; nothing else parses.
std::shared_ptr<Interfaces::IScanFilter> ParseOrder(const std::string& text, std::int32_t) {
  std::string lower;
  // The cast to unsigned char is needed because tolower is undefined for negative char values
  // other than EOF.
  for (const char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The filter keeps the text as it was typed, while the order is read from the lower-cased copy:
  // "MS2" gives a filter of order 2 whose text is still "MS2".
  FilterCase filterCase{text};
  if (lower.empty() || lower == "any") {
    filterCase.order = MSOrderType::Any;
  } else if (lower == "ms") {
    filterCase.order = MSOrderType::Ms;
  } else if (lower.size() > 2 && lower.rfind("ms", 0) == 0 && std::isdigit(static_cast<unsigned char>(lower[2]))) {
    // The digits after "ms" are the enum value itself, so "ms2" gives Ms2 and "ms12" an order past
    // the named ones. "MSn" has a letter in that place and falls through to the null result, a
    // case the order test depends on.
    filterCase.order = static_cast<MSOrderType>(std::stoi(lower.substr(2)));
  } else {
    return nullptr;
  }
  return FilterOf(filterCase);
}

// One scan per filter, scan n at 0.1 * n minutes.
std::shared_ptr<Testing::InMemoryFile> FileOf(const std::vector<FilterCase>& filterCases) {
  auto file = std::make_shared<Testing::InMemoryFile>();
  file->FilterParser = ParseOrder;
  auto& ms = file->Devices.emplace_back();
  std::int32_t number = 0;
  for (const FilterCase& filterCase : filterCases) {
    // Incremented before use, so scans count from 1: the second row becomes scan 2 at 0.2 minutes.
    // The time-limit test takes its windows from this spacing.
    ++number;
    auto& scan = ms.AddScan(number, 0.1 * number, {100.0}, {1.0});
    scan.Filter = FilterOf(filterCase);
  }
  return file;
}

// Builds a new file on each call, so the cases of a table share no filter objects, whatever a
// builder does to its own.
std::shared_ptr<Testing::InMemoryRawData> Reader(const std::vector<FilterCase>& filterCases) {
  return Testing::InMemoryRawData::Open(FileOf(filterCases));
}

// A reader whose filter lists hold a missing filter, and whose accurate lists are one filter
// whose text tells how it was asked for: "accurate <mode>/<decimals> <first>-<last>".
class AskingReader : public Testing::InMemoryRawData {
 public:
  using InMemoryRawData::InMemoryRawData;
  std::vector<std::shared_ptr<Interfaces::IScanFilter>> GetFilters() override {
    return WithMissing(InMemoryRawData::GetFilters());
  }
  std::vector<std::shared_ptr<Interfaces::IScanFilter>> GetFiltersForScanRange(std::int32_t startScan,
                                                                              std::int32_t endScan) override {
    return WithMissing(InMemoryRawData::GetFiltersForScanRange(startScan, endScan));
  }
  std::vector<std::shared_ptr<Interfaces::IScanFilter>> GetAccurateFiltersForScanRange(
      std::int32_t startScan, std::int32_t endScan, FilterPrecisionMode mode, std::int32_t decimalPlaces) override {
    // The numeric mode, the decimals and the scan range all go into the text, so comparing entry
    // texts also checks the arguments the builder passed. Mode 2 with 3 decimals on scans 2 to 3
    // reads "accurate 2/3 2-3".
    const std::string text = "accurate " + std::to_string(static_cast<int>(mode)) + "/" +
                             std::to_string(decimalPlaces) + " " + std::to_string(startScan) + "-" +
                             std::to_string(endScan);
    return WithMissing({FilterOf({text})});
  }

 private:
  static std::vector<std::shared_ptr<Interfaces::IScanFilter>> WithMissing(
      std::vector<std::shared_ptr<Interfaces::IScanFilter>> filters) {
    // The null goes in front, so a builder meets it before any real filter and must skip it
    // without losing those that follow.
    filters.insert(filters.begin(), nullptr);
    return filters;
  }
};

// An entry as one text: a name-only entry as "[name]", a named one as its named text.
std::vector<std::string> Texts(const Interfaces::IEnhancedAutoFilter& builder) {
  std::vector<std::string> texts;
  for (const auto& entry : builder.FilterList()) {
    // Asked first because a name-only entry has no named text and would otherwise be listed by its
    // filter text. Unnamed entries do take that fallback, and the empty filter comes out as "".
    if (entry->NameOnly()) {
      texts.push_back("[" + entry->Name() + "]");
    } else {
      texts.push_back(entry->FilterWithName().empty() ? entry->Filter() : entry->FilterWithName());
    }
  }
  return texts;
}

using TextList = std::vector<std::string>;

// The first half needs no reader: NameOnly depends on the two strings alone and is true just when
// there is a name without a named text. The second half builds entries from a reader, which hands
// their text to ParseOrder.
TEST(FilterWithStringTest, NameOnlyWhenANameHasNoNamedText) {
  struct Case {
    const char* name;
    const char* filterWithName;
    bool nameOnly;
  } const cases[] = {
      {"", "", false},
      {"Caffeine", "", true},
      {"Caffeine", "Caffeine: ms", false},
      {"", "ms", false},
  };
  for (const Case& c : cases) {
    FilterWithString entry;
    entry.SetName(c.name);
    entry.SetFilterWithName(c.filterWithName);
    EXPECT_EQ(entry.NameOnly(), c.nameOnly) << c.name << " / " << c.filterWithName;
  }
  auto reader = Reader({{"ms"}});
  // This test passes the reader to the entry directly, with no builder in between, so it selects
  // the MS device itself.
  reader->SelectInstrument(Device::MS, 1);
  // The file holds just an "ms" scan, yet "ms2" gets a filter: parsing does not depend on which
  // filters the file contains.
  const FilterWithString parsed(*reader, "ms2");
  EXPECT_EQ(parsed.Filter(), "ms2");
  ASSERT_NE(parsed.ScanFilter(), nullptr);
  EXPECT_EQ(parsed.ScanFilter()->MSOrder(), MSOrderType::Ms2);
  // Text that does not parse leaves the entry with a null filter and throws nothing, so callers
  // must check ScanFilter before using it.
  EXPECT_EQ(FilterWithString(*reader, "not a filter").ScanFilter(), nullptr);
}

// Entries come out by rising order, whatever the scan order: Ms2 then Ms still lists "MS" before
// "MS2". Orders above 10 get no entry of their own and show up as "MSn", which is left out when MS
// is the sole order or when addMsn is false. Parent, neutral loss and gain scans add nothing.
TEST(AutoFilterPlusTest, MsOrderEntriesFollowTheOrdersPresent) {
  struct Case {
    const char* label;
    std::vector<MSOrderType> orders;
    bool addMsn;
    TextList expected;
  } const cases[] = {
      {"MS and MS2", {MSOrderType::Ms2, MSOrderType::Ms}, true, {"", "MS", "MS2", "MSn"}},
      {"without MSn", {MSOrderType::Ms, MSOrderType::Ms2}, false, {"", "MS", "MS2"}},
      {"MS only", {MSOrderType::Ms}, true, {"", "MS"}},
      {"MS10 and beyond", {MSOrderType::Ms10, static_cast<MSOrderType>(12), MSOrderType::Ms3}, true,
       {"", "MS3", "MS10", "MSn"}},
      {"beyond MS10 alone", {static_cast<MSOrderType>(11)}, true, {"", "MSn"}},
      {"parent, neutral loss and gain", {MSOrderType::Par, MSOrderType::Nl, MSOrderType::Ng}, true, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<FilterCase> filterCases;
    // The list's size before the push makes the texts "f0", "f1" and so on, so no two filters in a
    // case share a text.
    for (const MSOrderType order : c.orders) filterCases.push_back({"f" + std::to_string(filterCases.size()), order});
    auto builder = AutoFilterPlus::EnhancedAutoFilter(Reader(filterCases));
    builder->AddEmptyFilter();
    builder->AddMsOrderFilters(c.addMsn);
    EXPECT_EQ(Texts(*builder), c.expected);
  }
  // Each entry carries what the reader parses from its text.
  auto builder = AutoFilterPlus::EnhancedAutoFilter(Reader({{"a", MSOrderType::Ms2}}));
  // Called without an argument, this also pins the default: the second entry counted below is
  // "MSn", so addMsn defaults to true.
  builder->AddMsOrderFilters();
  const auto list = builder->FilterList();
  ASSERT_EQ(list.size(), 2u);
  ASSERT_NE(list[0]->ScanFilter(), nullptr);
  EXPECT_EQ(list[0]->ScanFilter()->MSOrder(), MSOrderType::Ms2);
  EXPECT_EQ(list[1]->ScanFilter(), nullptr);  // "MSn" is not a filter of this parser
}

// Entries follow a fixed order, not that of the scans: HCD and ETD on the first scan and CID on
// the second give CID, ETD, HCD. The same row shows that the reactions of every stage count, not
// just the first. MS1 scans add nothing even when they carry a reaction.
TEST(AutoFilterPlusTest, ActivationEntriesSkipQuadrupoleScansAndOtherTypes) {
  using A = ActivationType;
  struct Case {
    const char* label;
    std::vector<FilterCase> filterCases;
    TextList expected;
  } const cases[] = {
      {"in the listed order",
       {{"a", MSOrderType::Ms3, "", {A::HigherEnergyCollisionalDissociation, A::ElectronTransferDissociation}},
        {"b", MSOrderType::Ms2, "", {A::CollisionInducedDissociation}}},
       {"CID", "ETD", "HCD"}},
      {"UVPD and EID",
       {{"a", MSOrderType::Ms2, "", {A::ElectronInducedDissociation}},
        {"b", MSOrderType::Ms2, "", {A::UltraVioletPhotoDissociation}}},
       {"UVPD", "EID"}},
      {"Q1MS and Q3MS scans",
       {{"a", MSOrderType::Ms2, "", {A::CollisionInducedDissociation}, ScanModeType::Q3Ms},
        {"b", MSOrderType::Ms2, "", {A::HigherEnergyCollisionalDissociation}, ScanModeType::Q1Ms}},
       {}},
      {"MS1 reactions", {{"a", MSOrderType::Ms, "", {A::CollisionInducedDissociation}}}, {}},
      {"unlisted types",
       {{"a", MSOrderType::Ms2, "", {A::PQD, A::NegativeElectronTransferDissociation, A::Any}}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto builder = AutoFilterPlus::EnhancedAutoFilter(Reader(c.filterCases));
    builder->AddActivationTypeFilters();
    EXPECT_EQ(Texts(*builder), c.expected);
  }
}

// Named filters sort by name and then by text, ahead of the unnamed ones. "[Beta]" leads the list
// because Beta has three filters, while alpha, with one, gets no name-only entry.
TEST(AutoFilterPlusTest, UniqueFiltersWithCompoundNames) {
  // In device order: an unnamed MS, Beta MS2, alpha MS2, Beta MS, an unnamed MS2, Beta MS2.
  // A lower-case "alpha" sorts first by culture but after "Beta" by code point.
  const std::vector<FilterCase> filterCases = {{"ms u", MSOrderType::Ms},
                                   {"ms2 b", MSOrderType::Ms2, "Beta"},
                                   {"ms2 a", MSOrderType::Ms2, "alpha"},
                                   {"ms", MSOrderType::Ms, "Beta"},
                                   {"ms2 u", MSOrderType::Ms2},
                                   {"ms2 c", MSOrderType::Ms2, "Beta"}};
  // A subset of blanks counts as none, but "any" is a real subset: it keeps all six filters and
  // still drops "[Beta]". "ms5" parses and matches nothing, which gives an empty list and no
  // error. Without names the sorting goes too, and the device order stays.
  struct Case {
    const char* label;
    const char* mustContain;
    bool includeNames;
    const char* separator;
    TextList expected;
  } const cases[] = {
      {"all, named first", "", true, ": ",
       {"[Beta]", "alpha: ms2 a", "Beta: ms", "Beta: ms2 b", "Beta: ms2 c", "ms u", "ms2 u"}},
      {"a blank subset is no subset", " \t", true, ": ",
       {"[Beta]", "alpha: ms2 a", "Beta: ms", "Beta: ms2 b", "Beta: ms2 c", "ms u", "ms2 u"}},
      {"every other filter: no name-only entry", "ms2", true, ": ",
       {"alpha: ms2 a", "Beta: ms2 b", "Beta: ms2 c", "ms2 u"}},
      {"a subset that matches nothing", "ms5", true, ": ", {}},
      {"a subset that matches all", "any", true, ": ",
       {"alpha: ms2 a", "Beta: ms", "Beta: ms2 b", "Beta: ms2 c", "ms u", "ms2 u"}},
      {"another separator", "", true, " | ",
       {"[Beta]", "alpha | ms2 a", "Beta | ms", "Beta | ms2 b", "Beta | ms2 c", "ms u", "ms2 u"}},
      {"names left out keep the device order", "", false, ": ",
       {"ms u", "ms2 b", "ms2 a", "ms", "ms2 u", "ms2 c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto builder = AutoFilterPlus::EnhancedAutoFilter(Reader(filterCases));
    // Names and separator are set before AddUniqueFilters, which uses them to build the entries it
    // appends.
    builder->SetIncludeCompoundNames(c.includeNames);
    builder->SetCompoundNameSeparator(c.separator);
    builder->AddUniqueFilters(c.mustContain);
    EXPECT_EQ(Texts(*builder), c.expected);
  }
}

// Among the sorted entries alpha repeats at its second filter, "y", and Beta later at "b", hence
// "[alpha]" before "[Beta]". Names compare by case here: "beta" and "gamma" each have one filter
// and get no name-only entry.
TEST(AutoFilterPlusTest, NameOnlyEntriesOncePerRepeatedCompoundInTheOrderTheyRepeat) {
  // Sorted without regard to case first, "beta: c" splits the "Beta" entries into two runs;
  // the compound still gets one name-only entry, after "alpha", which repeats first.
  const std::vector<FilterCase> filterCases = {{"e", MSOrderType::Ms, "Beta"},  {"c", MSOrderType::Ms, "beta"},
                                   {"a", MSOrderType::Ms, "Beta"},  {"y", MSOrderType::Ms, "alpha"},
                                   {"d", MSOrderType::Ms, "Beta"},  {"b", MSOrderType::Ms, "Beta"},
                                   {"x", MSOrderType::Ms, "alpha"}, {"z", MSOrderType::Ms, "gamma"}};
  auto builder = AutoFilterPlus::EnhancedAutoFilter(Reader(filterCases));
  builder->AddUniqueFilters("");
  EXPECT_EQ(Texts(*builder), (TextList{"[alpha]", "[Beta]", "alpha: x", "alpha: y", "Beta: a", "Beta: b", "beta: c",
                                       "Beta: d", "Beta: e", "gamma: z"}));
}

TEST(AutoFilterPlusTest, UniqueFiltersAppendAndRejectAnUnparsableSubset) {
  auto builder = AutoFilterPlus::EnhancedAutoFilter(Reader({{"ms"}, {"ms2", MSOrderType::Ms2}}));
  // Pins the defaults that other tests rely on when they call AddUniqueFilters without setting
  // names or separator.
  EXPECT_TRUE(builder->IncludeCompoundNames());
  EXPECT_EQ(builder->CompoundNameSeparator(), ": ");
  builder->AddEmptyFilter();
  builder->AddUniqueFilters("");
  EXPECT_EQ(Texts(*builder), (TextList{"", "ms", "ms2"}));
  // Uses try and catch because the message and the parameter name are checked as well as the type.
  // ADD_FAILURE reports the case in which nothing is thrown.
  try {
    builder->AddUniqueFilters("bogus");
    ADD_FAILURE();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Not a valid filter");
    EXPECT_EQ(e.ParamName(), "mustContain");
  }
  // The three earlier entries remain, so a rejected subset leaves the list as it was.
  EXPECT_EQ(builder->FilterList().size(), 3u);
}

// Merging also puts the list in order: "ms2" before "ms" in the device comes out as "ms", "ms2"
// even with no voltage to fold. The empty filter stays first. "[Beta]" moves from the front to
// just before Beta's own filters, and stays although its two filters have become one.
TEST(AutoFilterPlusTest, MergeCvValuesFoldsVoltageVariants) {
  struct Case {
    const char* label;
    std::vector<FilterCase> filterCases;
    TextList expected;
  } const cases[] = {
      {"two voltages", {{"ms", MSOrderType::Ms, "", {}, ScanModeType::Full, "-40"},
                        {"ms", MSOrderType::Ms, "", {}, ScanModeType::Full, "-60"}},
       {"", "ms"}},
      {"several voltages beside other filters",
       {{"ms2", MSOrderType::Ms2},
        {"ms", MSOrderType::Ms, "", {}, ScanModeType::Full, "-40"},
        {"ms", MSOrderType::Ms, "", {}, ScanModeType::Full, "-50"},
        {"ms", MSOrderType::Ms, "", {}, ScanModeType::Full, "-60"}},
       {"", "ms", "ms2"}},
      {"a filter without voltage and its variant", {{"ms"}, {"ms", MSOrderType::Ms, "", {}, ScanModeType::Full, "-40"}},
       {"", "ms"}},
      {"by compound",
       {{"ms", MSOrderType::Ms, "Beta", {}, ScanModeType::Full, "-40"},
        {"ms", MSOrderType::Ms, "Beta", {}, ScanModeType::Full, "-60"},
        {"ms a", MSOrderType::Ms, "alpha", {}, ScanModeType::Full, "-40"}},
       {"", "alpha: ms a", "[Beta]", "Beta: ms"}},
      {"nothing to merge", {{"ms2", MSOrderType::Ms2}, {"ms"}}, {"", "ms", "ms2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto builder = AutoFilterPlus::EnhancedAutoFilter(Reader(c.filterCases));
    builder->AddEmptyFilter();
    builder->AddUniqueFilters("");
    builder->MergeCvValues();
    EXPECT_EQ(Texts(*builder), c.expected);
    // A lone filter must lose its voltage too: "ms a" at -40 has no partner to fold with, yet is
    // expected without the suffix. Entries that have no filter are passed over.
    for (const auto& entry : builder->FilterList()) {
      if (entry->ScanFilter()) {
        EXPECT_NE(entry->ScanFilter()->CompensationVoltage(), TriState::On);
      }
    }
  }
}

TEST(AutoFilterPlusTest, MergeCvValuesKeepsTheFirstEntryOfAKeyAndMergesSharedFilters) {
  // The filter without a voltage comes first, so its entry is the one kept.
  auto builder = AutoFilterPlus::EnhancedAutoFilter(
      Reader({{"ms"}, {"ms", MSOrderType::Ms, "", {}, ScanModeType::Full, "-40"}}));
  builder->AddUniqueFilters("");
  builder->MergeCvValues();
  auto list = builder->FilterList();
  ASSERT_EQ(list.size(), 1u);
  // Off is the state FilterOf gives a row without cv, which tells the kept entry apart by more
  // than its text.
  EXPECT_EQ(list[0]->ScanFilter()->CompensationVoltage(), TriState::Off);

  // Adding the distinct filters twice gives entries that share one filter object; each of
  // them merges, and every entry's text is still its filter's text.
  builder = AutoFilterPlus::EnhancedAutoFilter(Reader({{"ms", MSOrderType::Ms, "", {}, ScanModeType::Full, "-40"},
                                                       {"ms", MSOrderType::Ms, "", {}, ScanModeType::Full, "-60"}}));
  builder->AddUniqueFilters("");
  // The second call appends the same two filters again, so four entries go into the merge and one
  // must come out.
  builder->AddUniqueFilters("");
  builder->MergeCvValues();
  EXPECT_EQ(Texts(*builder), (TextList{"ms"}));
  // Guards against an entry whose stored text and filter drift apart, such as a text still ending
  // in " cv=-40" after the filter's voltage was turned off.
  for (const auto& entry : builder->FilterList()) EXPECT_EQ(entry->Filter(), entry->ScanFilter()->ToString());
}

// Runs the whole sequence of calls on files that offer no filters. Without an MS device even
// AddEmptyFilter adds nothing, while an MS device with no scans still gets the empty filter, so
// the device and not the scans decides that.
TEST(AutoFilterPlusTest, FileWithoutFiltersOrWithoutMsDevice) {
  auto noMs = std::make_shared<Testing::InMemoryFile>();
  noMs->FilterParser = ParseOrder;
  noMs->Devices.emplace_back().Type = Device::UV;
  auto emptyMs = std::make_shared<Testing::InMemoryFile>();
  emptyMs->FilterParser = ParseOrder;
  emptyMs->Devices.emplace_back();
  struct Case {
    const char* label;
    std::shared_ptr<Testing::InMemoryFile> file;
    TextList expected;
  } const cases[] = {
      {"no MS device: nothing is added", noMs, {}},
      {"an MS device without scans: only the empty filter", emptyMs, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto builder = AutoFilterPlus::EnhancedAutoFilter(Testing::InMemoryRawData::Open(c.file));
    builder->AddEmptyFilter();
    builder->AddMsOrderFilters();
    builder->AddActivationTypeFilters();
    builder->AddUniqueFilters("");
    builder->MergeCvValues();
    EXPECT_EQ(Texts(*builder), c.expected);
  }
  // Without an MS device even a bad subset is not looked at.
  auto builder = AutoFilterPlus::EnhancedAutoFilter(Testing::InMemoryRawData::Open(noMs));
  // The same text makes AddUniqueFilters throw when the file has an MS device, so the device check
  // has to come before the subset is parsed.
  EXPECT_NO_THROW(builder->AddUniqueFilters("bogus"));
}

// Time limits turn into scan numbers: 0.12 to 0.33 covers scans 2 and 3, hence "2-3", and 0.5 to
// 0.6 lies past the last scan and gives nothing. The whole file is asked for as -1 to -1. Auto
// mode takes the ordinary lists, while Instrument and Specified take the accurate ones, with 2
// decimals when none are given. "ms" occurs on two scans but is listed once.
TEST(AutoFilterPlusTest, TimeLimitsAndModesChooseTheFilters) {
  // Scans 1..4 at 0.1 .. 0.4 minutes: MS, MS2, MS, MS3. The reader's lists also hold a
  // missing filter, which gives no entry.
  const std::vector<FilterCase> filterCases = {
      {"ms"}, {"ms2", MSOrderType::Ms2}, {"ms"}, {"ms3", MSOrderType::Ms3}};
  using Make = std::shared_ptr<Interfaces::IEnhancedAutoFilter> (*)(std::shared_ptr<Interfaces::IRawDataPlus>);
  // Each row picks an overload of EnhancedAutoFilter through a lambda. The lambdas capture
  // nothing, as they must to convert to the plain function pointer Make.
  struct Case {
    const char* label;
    Make make;
    TextList expected;
  } const cases[] = {
      {"whole file", [](auto f) { return AutoFilterPlus::EnhancedAutoFilter(f); }, {"ms", "ms2", "ms3"}},
      {"whole file, auto",
       [](auto f) { return AutoFilterPlus::EnhancedAutoFilter(f, FilterPrecisionMode::Auto, 4); },
       {"ms", "ms2", "ms3"}},
      {"whole file, accurate",
       [](auto f) { return AutoFilterPlus::EnhancedAutoFilter(f, FilterPrecisionMode::Specified, 4); },
       {"accurate 2/4 -1--1"}},
      {"first scan", [](auto f) { return AutoFilterPlus::EnhancedAutoFilter(f, 0.0, 0.12); }, {"ms"}},
      {"middle scans", [](auto f) { return AutoFilterPlus::EnhancedAutoFilter(f, 0.12, 0.33); }, {"ms2", "ms"}},
      {"middle scans, accurate",
       [](auto f) { return AutoFilterPlus::EnhancedAutoFilter(f, 0.12, 0.33, FilterPrecisionMode::Instrument); },
       {"accurate 1/2 2-3"}},
      {"middle scans, accurate to 3 decimals",
       [](auto f) { return AutoFilterPlus::EnhancedAutoFilter(f, 0.12, 0.33, FilterPrecisionMode::Specified, 3); },
       {"accurate 2/3 2-3"}},
      {"after the last scan", [](auto f) { return AutoFilterPlus::EnhancedAutoFilter(f, 0.5, 0.6); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Built directly and not through Reader, which would open a plain InMemoryRawData without the
    // missing filters and the telling texts.
    auto builder = c.make(std::make_shared<AskingReader>(FileOf(filterCases)));
    builder->AddUniqueFilters("");
    EXPECT_EQ(Texts(*builder), c.expected);
  }
}

// The factory and the class constructor each reject null under their own parameter name, "file"
// and "rawData", so a caller of the factory sees the name of the argument it passed.
TEST(AutoFilterPlusTest, RejectsAMissingFile) {
  try {
    AutoFilterPlus::EnhancedAutoFilter(nullptr);
    ADD_FAILURE();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "file");
  }
  try {
    AutoFilterPlus::AutoFilterEnhanced builder(nullptr);
    ADD_FAILURE();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "rawData");
  }
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
