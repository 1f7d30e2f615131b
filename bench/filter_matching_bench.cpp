// Matching one filter against many scan events, as filtered iteration and chromatograms do.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "data/events/MsReaction.h"
#include "data/events/MsStage.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanEventHelper.h"
#include "data/events/ScanFilterHelper.h"
#include "tests/support/InMemoryScanFilter.h"

namespace {

using namespace VelmorPexton::Corvane::Data;
using FilterEnums::MSOrderType;

// Times how fast one filter is matched against generated scan events, with no file reading
// involved. MakeScans builds a mix of plain and dependent events and Ms2Filter builds a filter of
// the dependent kind's order, both before the timed loops start. The first benchmark analyses the
// filter once and times the matching alone, in two modes. The second moves the analysis into the
// loop and follows it with a short pass over the scans, so its figure includes building the
// helper.
constexpr int kScans = 10000;

std::vector<std::shared_ptr<Business::ScanEventHelper>> MakeScans() {
  std::vector<std::shared_ptr<Business::ScanEventHelper>> scans;
  for (int i = 0; i < kScans; ++i) {
    auto scan = std::make_shared<Business::ScanEventBuilder>();
    scan->SetPolarity(FilterEnums::PolarityType::Positive);
    scan->SetMassAnalyzer(FilterEnums::MassAnalyzerType::MassAnalyzerFTMS);
    scan->SetScanMode(FilterEnums::ScanModeType::Full);
    // One scan in four is Ms with no reaction and the rest are Ms2, which gives 2,500 and 7,500 of
    // the 10,000.
    if (i % 4 == 0) {
      scan->SetMSOrder(MSOrderType::Ms);
      scan->AddMassRange(Business::Range(100.0, 1500.0));
    } else {
      scan->SetMSOrder(MSOrderType::Ms2);
      scan->SetDependent(FilterEnums::TriState::On);
      auto reaction = std::make_shared<Business::MsReaction>();
      // Precursors run from 400.0 to 898.0 in steps of 0.5 and then repeat, since i % 997 goes
      // from 0 to 996; i = 249 gives 524.5. The filter's 524.25 lies midway between two steps, so
      // no precursor equals it exactly.
      reaction->SetPrecursorMass(400.0 + (i % 997) * 0.5);
      reaction->SetCollisionEnergy(30.0);
      reaction->SetCollisionEnergyValid(true);
      reaction->SetActivationType(FilterEnums::ActivationType::HigherEnergyCollisionalDissociation);
      scan->AddMsStage(std::make_shared<Business::MsStage>(
          std::vector<std::shared_ptr<Business::IReaction>>{reaction}));
      scan->AddMassRange(Business::Range(50.0, 1000.0));
    }
    // Dependent scans are tested in full every time; the others could use the result cache.
    scans.push_back(Business::ScanEventHelper::ScanEventHelperFactory(scan, -1));
  }
  return scans;
}

// "FTMS + p Full ms2 524.25@hcd30.00 [50.00-1000.00]"
std::shared_ptr<VelmorPexton::Testing::InMemoryScanFilter> Ms2Filter() {
  auto filter = std::make_shared<VelmorPexton::Testing::InMemoryScanFilter>();
  filter->SetPolarity(FilterEnums::PolarityType::Positive);
  filter->SetMassAnalyzer(FilterEnums::MassAnalyzerType::MassAnalyzerFTMS);
  filter->SetScanMode(FilterEnums::ScanModeType::Full);
  filter->SetMSOrder(MSOrderType::Ms2);
  auto reaction = std::make_shared<Business::MsReaction>();
  reaction->SetPrecursorMass(524.25);
  reaction->SetCollisionEnergy(30.0);
  reaction->SetCollisionEnergyValid(true);
  reaction->SetActivationType(FilterEnums::ActivationType::HigherEnergyCollisionalDissociation);
  filter->Event().AddMsStage(std::make_shared<Business::MsStage>(
      std::vector<std::shared_ptr<Business::IReaction>>{reaction}));
  filter->Event().AddMassRange(Business::Range(50.0, 1000.0));
  return filter;
}

void BM_MatchMs2FilterAgainstScans(benchmark::State& state) {
  const auto scans = MakeScans();
  const Business::ScanFilterHelper helper(Ms2Filter(), state.range(0) != 0, 2);
  std::int64_t passed = 0;
  for (auto _ : state) {
    for (const auto& scan : scans) passed += scan->TestScanAgainstFilter(helper);
  }
  // The count has no other use, so without this the compiler could drop the matching as dead work.
  benchmark::DoNotOptimize(passed);
  state.SetItemsProcessed(state.iterations() * kScans);
}
BENCHMARK(BM_MatchMs2FilterAgainstScans)->Arg(0)->Arg(1)->ArgName("accurate");

// Analysing a filter (its rules and tolerances), then one pass over the scans.
void BM_AnalyseFilterAndMatch(benchmark::State& state) {
  const auto scans = MakeScans();
  const auto filter = Ms2Filter();
  for (auto _ : state) {
    const Business::ScanFilterHelper helper(filter, false, 2);
    std::int64_t passed = 0;
    // Needs kScans to be at least 100. These scans are 25 Ms events and 75 Ms2 events whose
    // precursors, 400.5 to 449.5, all lie well below the filter's 524.25.
    for (int i = 0; i < 100; ++i) passed += scans[static_cast<std::size_t>(i)]->TestScan(helper);
    benchmark::DoNotOptimize(passed);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("filters analysed, each matched against 100 scans");
}
BENCHMARK(BM_AnalyseFilterAndMatch);

}  // namespace
