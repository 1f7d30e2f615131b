/*
 * Tests stepping through the scans that pass a filter, and the small calculations made on a
 * filter's own data. The stepping tests build a FilteredScans on a reader, set or move its
 * position, and compare the scan numbers it gives. Searches that find no passing scan return -1,
 * while the HasNext and HasPrevious checks look at the position within the run and not at the
 * filter. The calculations are fed hand-built filters and need no reader.
 */
#include "data/reader/FilteredScans.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/MsReaction.h"
#include "data/events/MsStage.h"
#include "data/reader/FilterExtensions.h"
#include "tests/data/reader/ReaderExtensionsFixture.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

using FilterEnums::MSOrderType;
using Testing::AlternatingFile;

TEST(FilteredScansTest, StepsThroughThePassingScans) {
  struct Case {
    const char* filter;
    std::int32_t first, last;
    std::int32_t nextFrom3, previousFrom3;
  };
  // Scans 1..6: odd MS, even MS2.
  const Case cases[] = {
      {"ms", 1, 5, 5, 1},
      {"ms2", 2, 6, 4, 2},
      {"", 1, 6, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    auto reader = Testing::InMemoryRawData::Open(AlternatingFile(6));
    FilteredScans scans(reader, c.filter);
    // The test selected no device, so the constructor must have selected the MS device on the
    // shared reader.
    EXPECT_EQ(reader->SelectedInstrument().DeviceType(), Device::MS);
    EXPECT_EQ(scans.SpectrumFilterString(), c.filter);
    EXPECT_EQ(scans.MoveFirst(), c.first);
    EXPECT_EQ(scans.MoveLast(), c.last);
    scans.SetSpectrumPosition(3);
    // Asking for a neighbour does not move the position. With "ms", the next scan from 3 is 5 and
    // the previous one is still 1; had the first call moved to 5, the second would give 3.
    EXPECT_EQ(scans.NextSpectrumNumber(), c.nextFrom3);
    EXPECT_EQ(scans.PreviousSpectrumNumber(), c.previousFrom3);
    EXPECT_TRUE(scans.HasNextSpectrum());
    EXPECT_TRUE(scans.HasPreviousSpectrum());
    scans.SetSpectrumPosition(7);  // beyond the last scan: ignored
    EXPECT_EQ(scans.NextSpectrumNumber(), c.nextFrom3);
  }
}

TEST(FilteredScansTest, NoPassingScanLeavesTheSearchInsideTheDevice) {
  auto file = AlternatingFile(4);
  // Replaces the parser so that any text yields an MS3 filter, which none of the four scans
  // passes.
  file->FilterParser = [](const std::string& text, std::int32_t) -> std::shared_ptr<Interfaces::IScanFilter> {
    return Testing::OrderFilter(text, MSOrderType::Ms3);
  };
  auto reader = Testing::InMemoryRawData::Open(file);
  FilteredScans scans(reader, "ms3");
  EXPECT_EQ(scans.MoveFirst(), -1);
  EXPECT_TRUE(scans.HasNextSpectrum());  // bounds only
  EXPECT_FALSE(scans.HasPreviousSpectrum());
  EXPECT_EQ(scans.NextSpectrumNumber(), -1);
  EXPECT_EQ(scans.PreviousSpectrumNumber(), -1);
  EXPECT_EQ(scans.MoveLast(), -1);
  reader->Dispose();
  // After disposal the search gives 0, not the -1 of a search without a match, and does not throw.
  EXPECT_EQ(scans.NextSpectrumNumber(), 0);
  EXPECT_EQ(scans.SpectrumFilterString(), "");
  EXPECT_FALSE(scans.HasNextSpectrum());
}

TEST(FilteredScansTest, RejectsAMissingFileAndAnUnparsableFilter) {
  try {
    FilteredScans scans(nullptr, "ms");
    ADD_FAILURE();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "file");
  }
  try {
    FilteredScans scans(Testing::InMemoryRawData::Open(AlternatingFile(2)), "bogus");
    ADD_FAILURE();
  } catch (const ArgumentException& e) {
    EXPECT_EQ(e.ParamName(), "filter");
  }
}

TEST(FilterExtensionsTest, MassResolutionByPrecision) {
  // Precisions 0 to 4 give powers of ten, 5 gives half of the value for 4, and 9 and -1 fall back
  // to 0.001.
  const std::pair<int, double> cases[] = {{0, 1.0},    {1, 0.1},     {2, 0.01},  {3, 0.001},
                                          {4, 0.0001}, {5, 0.00005}, {9, 0.001}, {-1, 0.001}};
  for (const auto& [precision, resolution] : cases) {
    Testing::InMemoryScanFilter filter;
    filter.SetMassPrecision(precision);
    EXPECT_DOUBLE_EQ(FilterExtensions::FilterMassResolution(filter), resolution) << precision;
  }
}

TEST(FilterExtensionsTest, MassesLessFurtherActivationsAndVoltageIndexes) {
  struct Case {
    const char* label;
    std::vector<bool> furtherActivation;  // one reaction each
    int masses;
  } const cases[] = {
      {"no reactions", {}, 0},
      {"two plain reactions", {false, false}, 2},
      {"one precursor activated twice more", {false, true, true}, 1},
      {"two stages, one with a further activation", {false, true, false}, 2},
  };
  for (const Case& c : cases) {
    Testing::InMemoryScanFilter filter;
    for (const bool further : c.furtherActivation) {
      auto reaction = std::make_shared<MsReaction>();
      reaction->SetPrecursorMass(400.0);
      reaction->SetMultipleActivation(further);
      filter.Event().AddMsStage(std::make_shared<MsStage>(std::vector<std::shared_ptr<IReaction>>{reaction}));
    }
    // Further activations of the same precursor are subtracted from the reactions: {false, true,
    // true} gives 3 - 2 = 1.
    EXPECT_EQ(FilterExtensions::NumMassesEx(filter), c.masses) << c.label;
  }

  Testing::InMemoryScanFilter filter;
  filter.Event().AddCompensationVoltageValue(-40.0);
  filter.Event().AddCompensationVoltageValue(-60.0);
  // With two values stored, 0 and 1 are valid, and 2 is the first index past the end.
  for (const auto& [index, valid] : std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, false}, {9, false}}) {
    EXPECT_EQ(FilterExtensions::CompensationVoltageValueIsValid(filter, index), valid) << index;
  }
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
