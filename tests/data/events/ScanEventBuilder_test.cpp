/*
 * Checks how scan events are built, read back, validated and copied, along with the smaller types
 * around them: reactions, stages, segments of events and precursors. Most tests fill a
 * ScanEventBuilder through its setters and Add methods, then read it directly or hand its address
 * to a constructor that copies it. Reactions live inside stages but are also reached by one index
 * running across them, and MsOrderTable groups such a flat list into stages again. Copying from an
 * event requires that event to be valid, so a source must have enough stages for its order. The
 * tests share helper functions but no objects.
 */
#include "data/events/ScanEventBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "data/events/MsOrderTable.h"
#include "data/events/MsReaction.h"
#include "data/events/MsStage.h"
#include "data/events/Precursor.h"
#include "data/events/ScanEventsBuilder.h"
#include "tests/support/InMemoryScanFilter.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

using FilterEnums::ActivationType;
using FilterEnums::CompensationVoltageType;
using FilterEnums::EnergyType;
using FilterEnums::EventAccurateMass;
using FilterEnums::MSOrderType;
using FilterEnums::ScanModeType;
using FilterEnums::SourceFragmentationValueType;
using FilterEnums::TriState;
using Interfaces::FilterAccurateMass;
using Interfaces::LowerCaseFilterFlags;
using Interfaces::UpperCaseFilterFlags;

// Makes a reaction with just the two settings that grouping depends on. With multipleActivation
// set, the reaction continues the stage before it instead of starting a new one, which is why the
// tests give such reactions a mass of 0.
std::shared_ptr<MsReaction> Reaction(double mass, bool multipleActivation = false) {
  auto r = std::make_shared<MsReaction>();
  r->SetPrecursorMass(mass);
  r->SetMultipleActivation(multipleActivation);
  return r;
}

// The vector of pointers is moved into the stage, so tests that keep a reaction pointer can later
// compare it with what the builder returns.
std::shared_ptr<MsStage> Stage(std::vector<std::shared_ptr<IReaction>> reactions) {
  return std::make_shared<MsStage>(std::move(reactions));
}

// A builder whose reactions are given flat, in the order an event lists them.
ScanEventBuilder EventWithReactions(const std::vector<std::shared_ptr<IReaction>>& reactions) {
  ScanEventBuilder event;
  // Every reaction gets a stage of its own, even one flagged as a further activation. MsOrderTable
  // therefore has to work out the grouping from the flags and cannot take it from the builder.
  for (const auto& r : reactions) event.AddMsStage(Stage({r}));
  return event;
}

// Runs the call and requires an ArgumentOutOfRangeException that names the given parameter. The
// message is compared only when one is passed in. Exceptions of other types are not caught here
// and fail the test through the framework.
template <typename F>
void ExpectOutOfRange(F&& call, const std::string& param, const std::string& message = {}) {
  try {
    call();
    // Reached only when the call returns normally; without it a missing exception would pass
    // unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), param);
    if (!message.empty()) {
      EXPECT_STREQ(e.what(), message.c_str());
    }
  }
}

// A new builder restricts nothing: its settings start at the Any member of their enumeration and
// its lists are empty. Any has no common number, which is why the table expects 0 for the order, 1
// for the detector and 10 for the ionization mode.
TEST(ScanEventBuilderTest, EmptyBuilderAcceptsEverything) {
  const ScanEventBuilder b;
  // The values are held as int so that settings of different enumeration types fit into one array.
  struct Case {
    const char* Name;
    int Actual;
    int Expected;
  };
  const Case cases[] = {
      {"ScanData", static_cast<int>(b.ScanData()), 2},
      {"Polarity", static_cast<int>(b.Polarity()), 2},
      {"MSOrder", static_cast<int>(b.MSOrder()), 0},
      {"Dependent", static_cast<int>(b.Dependent()), 2},
      {"SourceFragmentationType", static_cast<int>(b.SourceFragmentationType()), 4},
      {"CompensationVoltType", static_cast<int>(b.CompensationVoltType()), 4},
      {"ScanMode", static_cast<int>(b.ScanMode()), 5},
      {"IonizationMode", static_cast<int>(b.IonizationMode()), 10},
      {"Detector", static_cast<int>(b.Detector()), 1},
      {"MassAnalyzer", static_cast<int>(b.MassAnalyzer()), 6},
      {"SectorScan", static_cast<int>(b.SectorScan()), 2},
      {"FieldFreeRegion", static_cast<int>(b.FieldFreeRegion()), 2},
      {"AccurateMass", static_cast<int>(b.AccurateMass()), 2},
      {"Multiplex", static_cast<int>(b.Multiplex()), 2},
      {"HigherEnergyCiD", static_cast<int>(b.HigherEnergyCiD()), 2},
      {"ParamV", static_cast<int>(b.ParamV()), 2},
      {"CompensationVoltage", static_cast<int>(b.CompensationVoltage()), 2},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.Name;
  // The index has no Any member to start from, so -1 marks it as not set, while 0 would be an
  // ordinary index.
  EXPECT_EQ(b.ScanTypeIndex(), -1);
  EXPECT_EQ(b.DetectorValue(), 0.0);
  EXPECT_FALSE(b.IsCustom());
  EXPECT_EQ(b.Name(), "");
  EXPECT_EQ(b.MassCount(), 0);
  EXPECT_EQ(b.MassRangeCount(), 0);
  EXPECT_EQ(b.SourceFragmentationInfoCount(), 0);
  EXPECT_EQ(b.GetLowerCaseFlag(LowerCaseFilterFlags::LowerE), TriState::Any);
  EXPECT_EQ(b.GetUpperCaseFlag(UpperCaseFilterFlags::UpperY), TriState::Any);
  // With the order left at Any, no stages are demanded, so an event without reactions is valid.
  EXPECT_TRUE(b.IsValid());
  // The builder returns its own address, so the pointer is good only as long as the builder lives.
  EXPECT_EQ(b.GetExtensions(), &b);
}

// A reaction without the flag opens a stage and flagged ones join it. The five reactions here
// split into 100 with one follower and 200 with two, and a stage keeps the mass of the reaction
// that opened it.
TEST(MsOrderTableTest, FurtherActivationsJoinTheCurrentStage) {
  const auto event = EventWithReactions(
      {Reaction(100), Reaction(0, true), Reaction(200), Reaction(0, true), Reaction(0, true)});
  const MsOrderTable table(event);
  ASSERT_EQ(table.Stages().size(), 2u);
  EXPECT_EQ(table.Stages()[0]->Reactions().size(), 2u);
  EXPECT_EQ(table.Stages()[1]->Reactions().size(), 3u);
  EXPECT_EQ(table.Stages()[1]->PrecursorMass(), 200.0);

  // A flagged reaction at the front has no stage to join, so it opens one itself, and 300 then
  // starts the second.
  const auto leading = EventWithReactions({Reaction(0, true), Reaction(300)});
  const MsOrderTable leadingTable(leading);
  ASSERT_EQ(leadingTable.Stages().size(), 2u);
  EXPECT_EQ(leadingTable.Stages()[0]->Reactions().size(), 1u);
}

// For Q1Ms and Q3Ms the reactions are ignored when stages are formed. The source still lists two,
// but both the table and a copied builder end up with none.
TEST(MsOrderTableTest, QuadrupoleScansHaveNoStages) {
  for (const auto mode : {ScanModeType::Q1Ms, ScanModeType::Q3Ms}) {
    auto event = EventWithReactions({Reaction(100), Reaction(200)});
    event.SetScanMode(mode);
    EXPECT_TRUE(MsOrderTable(event).Stages().empty());
    const ScanEventBuilder copy(&event);
    EXPECT_EQ(copy.MassCount(), 0);
  }
}

// Flagged reactions further on do not affect the stage's mass, and an empty stage reports 0. A
// null reaction is refused by the constructor, so code that reads a stage need not check for one.
TEST(MsStageTest, PrecursorMassIsThatOfTheFirstReaction) {
  EXPECT_EQ(MsStage().PrecursorMass(), 0.0);
  EXPECT_EQ(MsStage({Reaction(445.12), Reaction(0, true)}).PrecursorMass(), 445.12);
  EXPECT_THROW(MsStage({Reaction(1), nullptr}), ArgumentNullException);
}

// Index 0 is the only reaction of the first stage, and 1 and 2 belong to the second. The getters
// for mass, energy and activation use this same index.
TEST(ScanEventBuilderTest, ReactionIndexRunsOverAllStages) {
  ScanEventBuilder b;
  b.AddMsStage(Stage({Reaction(100)}));
  auto second = Reaction(0, true);
  second->SetCollisionEnergy(35);
  second->SetCollisionEnergyValid(true);
  second->SetActivationType(ActivationType::HigherEnergyCollisionalDissociation);
  b.AddMsStage(Stage({Reaction(200), second}));

  EXPECT_EQ(b.MassCount(), 3);
  // Compares pointers: the builder hands back the very reaction that was put in, not a copy of it.
  EXPECT_EQ(b.GetReaction(2), second);
  EXPECT_EQ(b.GetMass(1), 200.0);
  EXPECT_EQ(b.GetEnergy(2), 35.0);
  EXPECT_EQ(b.GetEnergyValid(2), EnergyType::Valid);
  // An energy counts as Valid only after SetCollisionEnergyValid(true), so the first reaction
  // reports Any.
  EXPECT_EQ(b.GetEnergyValid(0), EnergyType::Any);
  EXPECT_EQ(b.GetActivation(2), ActivationType::HigherEnergyCollisionalDissociation);
  EXPECT_TRUE(b.GetIsMultipleActivation(2));

  // Both ends raise the same exception type, and only the message tells a negative index from one
  // that is too large.
  ExpectOutOfRange([&] { b.GetReaction(-1); }, "index", "index must be positive");
  ExpectOutOfRange([&] { b.GetReaction(3); }, "index",
                   "index must be less than the number of reactions");
  ExpectOutOfRange([&] { b.GetMass(3); }, "index");
}

TEST(ScanEventBuilderTest, ListsRejectMissingItemsAndIndexesOutsideThem) {
  ScanEventBuilder b;
  EXPECT_THROW(b.AddMsStage(nullptr), ArgumentNullException);
  // The good stage comes first on purpose: the count of 0 below shows that the whole list is
  // refused, not just cut off at the null.
  const std::vector<std::shared_ptr<MsStage>> withNull = {Stage({Reaction(1)}), nullptr};
  try {
    b.AddMsStages(withNull);
    ADD_FAILURE();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "stages");
  }
  EXPECT_EQ(b.MsStageCount(), 0);

  b.AddMassRange(Range(100, 200));
  b.AddMassCalibrators(std::vector<double>{1.5, 2.5});
  b.AddSourceFragmentationMassRange(Range(50, 60));
  EXPECT_EQ(b.GetMassRange(0), Range(100, 200));
  EXPECT_EQ(b.GetMassCalibrator(1), 2.5);
  EXPECT_EQ(b.GetSourceFragmentationMassRange(0), Range(50, 60));
  // Each list here holds one item or two, so this index is one past the end. The stage and
  // compensation voltage lists are empty, and for them even index 0 is refused.
  ExpectOutOfRange([&] { b.GetMassRange(1); }, "index");
  ExpectOutOfRange([&] { b.GetMassCalibrator(-1); }, "index");
  ExpectOutOfRange([&] { b.GetSourceFragmentationMassRange(1); }, "index");
  ExpectOutOfRange([&] { b.GetMsStage(0); }, "index");
  ExpectOutOfRange([&] { b.GetCompensationVoltageValue(0); }, "index");
}

// One index covers two lists, source fragmentation values first and compensation voltages after
// them. Here 0 gives 10, 1 gives -40 and 2 gives -50, so adding a source fragmentation value later
// would shift the index of every voltage.
TEST(ScanEventBuilderTest, SourceFragmentationInformationListsSidThenCv) {
  ScanEventBuilder b;
  b.AddSourceFragmentationValue(10);
  b.AddCompensationVoltageValue(-40);
  b.AddCompensationVoltageValue(-50);
  EXPECT_EQ(b.SourceFragmentationInfoCount(), 3);
  EXPECT_EQ(b.GetSourceFragmentationInfo(0), 10.0);
  EXPECT_EQ(b.GetSourceFragmentationInfo(2), -50.0);
  ExpectOutOfRange([&] { b.GetSourceFragmentationInfo(3); }, "index");
  ExpectOutOfRange([&] { b.GetSourceFragmentationInfo(-1); }, "index");
}

// Validity compares the counts of stages and values with what the settings call for. An MS3 event
// needs two stages unless multiplexing is on, and the rows for parent, neutral loss and neutral
// gain scans show one stage accepted but none or two refused.
TEST(ScanEventBuilderTest, Validity) {
  struct Case {
    const char* Name;
    MSOrderType Order;
    int Stages;
    TriState Multiplex;
    bool Valid;
  };
  const Case stageCases[] = {
      {"MS3 with 2 stages", MSOrderType::Ms3, 2, TriState::Any, true},
      {"MS3 with 1 stage", MSOrderType::Ms3, 1, TriState::Any, false},
      {"multiplexed MS3 with 1 stage", MSOrderType::Ms3, 1, TriState::On, true},
      {"MS1 with 1 stage", MSOrderType::Ms, 1, TriState::Any, true},
      {"parent scan with 1 stage", MSOrderType::Par, 1, TriState::Any, true},
      {"neutral loss with 0 stages", MSOrderType::Nl, 0, TriState::Any, false},
      {"neutral gain with 2 stages", MSOrderType::Ng, 2, TriState::Any, false},
  };
  for (const auto& c : stageCases) {
    ScanEventBuilder b;
    b.SetMSOrder(c.Order);
    b.SetMultiplex(c.Multiplex);
    // The masses differ (100, 101 and so on), though only the number of stages matters for the
    // result.
    for (int i = 0; i < c.Stages; ++i) b.AddMsStage(Stage({Reaction(100.0 + i)}));
    EXPECT_EQ(b.IsValid(), c.Valid) << c.Name;
  }

  ScanEventBuilder ramp;
  ramp.SetSourceFragmentation(TriState::On);
  ramp.SetSourceFragmentationType(SourceFragmentationValueType::Ramp);
  // A ramp takes two values, so one leaves the event invalid until the second is added.
  ramp.AddSourceFragmentationValue(10);
  EXPECT_FALSE(ramp.IsValid());
  ramp.AddSourceFragmentationValue(20);
  EXPECT_TRUE(ramp.IsValid());

  ScanEventBuilder sim;
  sim.SetSourceFragmentation(TriState::On);
  sim.SetSourceFragmentationType(SourceFragmentationValueType::SIM);
  // SIM wants one value for each mass range. Three ranges (0-10, 100-110 and 200-210) therefore
  // stay invalid with two values and become valid with the third.
  for (int i = 0; i < 3; ++i) sim.AddMassRange(Range(100.0 * i, 100.0 * i + 10));
  sim.AddSourceFragmentationValue(10);
  sim.AddSourceFragmentationValue(20);
  EXPECT_FALSE(sim.IsValid());
  sim.AddSourceFragmentationValue(30);
  EXPECT_TRUE(sim.IsValid());

  // A compensation voltage that is on needs its values even when the event is multiplexed.
  ScanEventBuilder cv;
  cv.SetMultiplex(TriState::On);
  cv.SetCompensationVoltage(TriState::On);
  cv.SetCompensationVoltType(CompensationVoltageType::SingleValue);
  // SingleValue asks for one voltage and none has been added. Multiplexing relaxes the stage count
  // but not this rule.
  EXPECT_FALSE(cv.IsValid());
  cv.AddCompensationVoltageValue(-45);
  EXPECT_TRUE(cv.IsValid());
}

// Each setting gets a value other than its default, because a field the copy forgot would
// otherwise still compare equal.
TEST(ScanEventBuilderTest, CopyFromEventTakesEverySetting) {
  ScanEventBuilder source;
  source.SetScanData(FilterEnums::ScanDataType::Centroid);
  source.SetPolarity(FilterEnums::PolarityType::Positive);
  source.SetMSOrder(MSOrderType::Ms2);
  source.SetDependent(TriState::On);
  source.SetScanMode(ScanModeType::Full);
  source.SetIonizationMode(FilterEnums::IonizationModeType::ElectroSpray);
  source.SetMassAnalyzer(FilterEnums::MassAnalyzerType::MassAnalyzerFTMS);
  source.SetDetector(FilterEnums::DetectorType::Valid);
  source.SetDetectorValue(1750);
  source.SetHigherEnergyCiD(TriState::On);
  source.SetHigherEnergyCiDValue(30);
  source.SetParamR(TriState::Off);
  source.SetName("caffeine");
  // Gives 131075, which needs more than 16 bits, so a narrower type on the way would change it.
  source.SetScanTypeIndex((2LL << 16) | 3);
  source.SetAccurateMass(EventAccurateMass::Internal);
  source.SetIsCustom(true);
  // Order Ms2 needs this one stage; without it the source would be invalid and the copy would
  // throw.
  source.AddMsStage(Stage({Reaction(195.09)}));
  source.AddMassRange(Range(50, 400));
  source.AddMassCalibrator(0.25);
  source.AddSourceFragmentationMassRange(Range(50, 100));
  source.SetLowerE(true);

  // Passing the address selects the constructor that reads any IScanEvent, not the copy
  // constructor of the class. It can take over only what that interface offers.
  const ScanEventBuilder copy(&source);
  EXPECT_EQ(copy.ScanData(), FilterEnums::ScanDataType::Centroid);
  EXPECT_EQ(copy.Polarity(), FilterEnums::PolarityType::Positive);
  EXPECT_EQ(copy.MSOrder(), MSOrderType::Ms2);
  EXPECT_EQ(copy.Dependent(), TriState::On);
  EXPECT_EQ(copy.ScanMode(), ScanModeType::Full);
  EXPECT_EQ(copy.IonizationMode(), FilterEnums::IonizationModeType::ElectroSpray);
  EXPECT_EQ(copy.MassAnalyzer(), FilterEnums::MassAnalyzerType::MassAnalyzerFTMS);
  EXPECT_EQ(copy.Detector(), FilterEnums::DetectorType::Valid);
  EXPECT_EQ(copy.DetectorValue(), 1750.0);
  EXPECT_EQ(copy.HigherEnergyCiD(), TriState::On);
  EXPECT_EQ(copy.HigherEnergyCiDValue(), 30.0);
  EXPECT_EQ(copy.ParamR(), TriState::Off);
  EXPECT_EQ(copy.Name(), "caffeine");
  EXPECT_EQ(copy.ScanTypeIndex(), (2LL << 16) | 3);
  EXPECT_EQ(copy.AccurateMass(), EventAccurateMass::Internal);
  EXPECT_TRUE(copy.IsCustom());
  EXPECT_EQ(copy.MassCount(), 1);
  EXPECT_EQ(copy.GetMass(0), 195.09);
  EXPECT_EQ(copy.GetMassRange(0), Range(50, 400));
  EXPECT_EQ(copy.GetMassCalibrator(0), 0.25);
  EXPECT_EQ(copy.GetSourceFragmentationMassRange(0), Range(50, 100));
  // Letter flags come only from filters that expose them.
  EXPECT_EQ(copy.GetLowerCaseFlag(LowerCaseFilterFlags::LowerE), TriState::Any);
}

// All three numbers are stored in the source as source fragmentation values. The copy reads them
// as one list and divides it by type: SingleValue claims the first, 15, and the remaining two
// become compensation voltages.
TEST(ScanEventBuilderTest, CopySplitsSourceFragmentationInformationByTheValueType) {
  ScanEventBuilder source;
  source.SetSourceFragmentationType(SourceFragmentationValueType::SingleValue);
  source.AddSourceFragmentationValue(15);
  source.AddSourceFragmentationValue(-40);
  source.AddSourceFragmentationValue(-60);
  const ScanEventBuilder copy(&source);
  EXPECT_EQ(copy.SourceFragmentationValueCount(), 1);
  EXPECT_EQ(copy.GetSourceFragmentationValue(0), 15.0);
  EXPECT_EQ(copy.CompensationVoltageValueCount(), 2);
  EXPECT_EQ(copy.GetCompensationVoltageValue(1), -60.0);
}

TEST(ScanEventBuilderTest, CopyRefusesMissingAndInvalidEvents) {
  try {
    // The cast picks between the event and filter constructors, as a bare nullptr would fit either
    // pointer type.
    ScanEventBuilder(static_cast<const Interfaces::IScanEvent*>(nullptr));
    ADD_FAILURE();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "other");
  }
  try {
    ScanEventBuilder(static_cast<const Interfaces::IScanFilter*>(nullptr));
    ADD_FAILURE();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "other");
  }
  ScanEventBuilder invalid;
  // Order Ms3 without any stage is enough to make the event invalid.
  invalid.SetMSOrder(MSOrderType::Ms3);
  try {
    ScanEventBuilder copy(&invalid);
    ADD_FAILURE();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Cannot copy from an event which is not valid");
    EXPECT_EQ(e.ParamName(), "other");
  }
}

// Filters know five accurate mass states and events three, so some collapse: On becomes Internal,
// while Any and unknown numbers such as 42 become Off. Letter flags arrive as masks and are turned
// back into On, Off or Any.
TEST(ScanEventBuilderTest, CopyFromFilterMapsAccurateMassAndTakesLetterMasks) {
  const std::pair<FilterAccurateMass, EventAccurateMass> cases[] = {
      {FilterAccurateMass::Off, EventAccurateMass::Off},
      {FilterAccurateMass::Any, EventAccurateMass::Off},
      {FilterAccurateMass::External, EventAccurateMass::External},
      {FilterAccurateMass::On, EventAccurateMass::Internal},
      {FilterAccurateMass::Internal, EventAccurateMass::Internal},
      {static_cast<FilterAccurateMass>(42), EventAccurateMass::Off},
  };
  for (const auto& [filterValue, expected] : cases) {
    Testing::InMemoryScanFilter filter;
    filter.SetAccurateMass(filterValue);
    EXPECT_EQ(ScanEventBuilder(&filter).AccurateMass(), expected) << static_cast<int>(filterValue);
  }

  Testing::InMemoryScanFilter filter;
  filter.SetMSOrder(MSOrderType::Ms2);
  filter.SetPolarity(FilterEnums::PolarityType::Negative);
  // One stage with two reactions keeps the counts apart: the copy must report one stage but two
  // masses.
  filter.Event().AddMsStage(Stage({Reaction(524.3), Reaction(0, true)}));
  filter.Event().AddMassRange(Range(150, 1000));
  const int e = static_cast<int>(LowerCaseFilterFlags::LowerE);
  const int g = static_cast<int>(LowerCaseFilterFlags::LowerG);
  const int a = static_cast<int>(UpperCaseFilterFlags::UpperA);
  // For each case of letters the first mask says which are on and the second which are set at all.
  // E is in both, so it is On; G is only in the second, so it is Off; H is in neither and stays
  // Any. The upper masks 0 and a make A Off.
  filter.SetLetterMasks(e, e | g, 0, a);

  const ScanEventBuilder copy(&filter);
  EXPECT_EQ(copy.MSOrder(), MSOrderType::Ms2);
  EXPECT_EQ(copy.Polarity(), FilterEnums::PolarityType::Negative);
  EXPECT_EQ(copy.MsStageCount(), 1);
  EXPECT_EQ(copy.MassCount(), 2);
  EXPECT_EQ(copy.GetMassRange(0), Range(150, 1000));
  EXPECT_EQ(copy.GetLowerCaseFlag(LowerCaseFilterFlags::LowerE), TriState::On);
  EXPECT_EQ(copy.GetLowerCaseFlag(LowerCaseFilterFlags::LowerG), TriState::Off);
  EXPECT_EQ(copy.GetLowerCaseFlag(LowerCaseFilterFlags::LowerH), TriState::Any);
  EXPECT_EQ(copy.GetUpperCaseFlag(UpperCaseFilterFlags::UpperA), TriState::Off);
  EXPECT_TRUE(copy.LowerE());
  // The boolean form is true only for On, so it cannot tell Off from Any; GetLowerCaseFlag can.
  EXPECT_FALSE(copy.LowerG());
}

// Setting a letter to false records an explicit Off and does not return it to Any. Other letters
// keep their state, as UpperW shows.
TEST(ScanEventBuilderTest, LetterPropertiesApplyTheirLetter) {
  ScanEventBuilder b;
  b.SetUpperX(true);
  EXPECT_TRUE(b.UpperX());
  EXPECT_EQ(b.GetUpperCaseFlag(UpperCaseFilterFlags::UpperX), TriState::On);
  EXPECT_TRUE(b.GetUpperCaseSetting(UpperCaseFilterFlags::UpperX));
  b.SetUpperX(false);
  EXPECT_FALSE(b.UpperX());
  EXPECT_EQ(b.GetUpperCaseFlag(UpperCaseFilterFlags::UpperX), TriState::Off);
  EXPECT_EQ(b.GetUpperCaseFlag(UpperCaseFilterFlags::UpperW), TriState::Any);

  // LowerQ covers two bits, one of them LowerS's.
  ScanEventBuilder q;
  // Writes both 0x4000 and 0x0800, and the second alone is enough for LowerS to read as on.
  q.SetLowerQ(true);
  EXPECT_TRUE(q.LowerQ());
  EXPECT_TRUE(q.LowerS());
  EXPECT_EQ(static_cast<int>(q.LowerCaseFlags()), 0x4800);
  ScanEventBuilder s;
  s.SetLowerS(true);
  EXPECT_TRUE(s.LowerS());
  EXPECT_FALSE(s.LowerQ());
  // Only 0x0800 has been set, so the 0x4000 half of LowerQ is still open and the flag as a whole
  // counts as Any.
  EXPECT_EQ(s.GetLowerCaseFlag(LowerCaseFilterFlags::LowerQ), TriState::Any);
}

// A flat event number counts through the segments in the order they were added. With three events
// in the first, number 5 is 5 - 3 = 2 in the second, the same event as segment 1 with index 2.
TEST(ScanEventsBuilderTest, EventsAreCountedThroughTheSegments) {
  ScanEventsBuilder table;
  std::vector<std::shared_ptr<Interfaces::IScanEvent>> first, second;
  for (int i = 0; i < 3; ++i) first.push_back(std::make_shared<ScanEventBuilder>());
  for (int i = 0; i < 4; ++i) second.push_back(std::make_shared<ScanEventBuilder>());
  table.AddSegment(first);
  table.AddSegment(second);

  EXPECT_EQ(table.Segments(), 2);
  EXPECT_EQ(table.ScanEvents(), 7);
  EXPECT_EQ(table.GetEventCount(1), 4);
  EXPECT_EQ(table.GetEvent(5), second[2]);
  EXPECT_EQ(table.GetEvent(1, 2), second[2]);
  ExpectOutOfRange([&] { table.GetEvent(-1); }, "eventNumber");
  ExpectOutOfRange([&] { table.GetEvent(7); }, "eventNumber");
  // With a segment given, the number is checked against that segment alone. It does not run on
  // into the next one, although flat number 3 exists.
  ExpectOutOfRange([&] { table.GetEvent(0, 3); }, "eventNumber");
  ExpectOutOfRange([&] { table.GetEventCount(2); }, "segment");

  const ScanEventsBuilder copy(table);
  EXPECT_EQ(copy.Segments(), 2);
  // The copy returns the same pointer, so both tables share their events, and a change to an event
  // shows in both.
  EXPECT_EQ(copy.GetEvent(6), second[3]);
}

// The first key that differs decides, so a later key counts only between equals. Codes compare by
// UTF-16 unit: in the last check the first bytes, 0xef and 0xf0, would give the opposite order,
// but a surrogate unit is at most 0xDFFF and lies below 0xFF5E.
TEST(PrecursorTest, OrdersByActivationCodeThenEnergyThenMass) {
  auto make = [](const char* code, double energy, double mass, int precision = 2) {
    Precursor p;
    p.SetActivationCode(code);
    p.SetActivationEnergy(energy);
    p.SetMass(mass);
    p.SetPrecision(precision);
    return p;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(make("cid", 50, 900).CompareTo(make("hcd", 10, 100)), -1);
  EXPECT_EQ(make("hcd", 10, 100).CompareTo(make("cid", 50, 900)), 1);
  EXPECT_EQ(make("cid", 25, 900).CompareTo(make("cid", 35, 100)), -1);
  EXPECT_EQ(make("cid", 35, 100).CompareTo(make("cid", 35, 200)), -1);
  // Precision plays no part in the order, so precursors written with two and four decimals compare
  // as equal.
  EXPECT_EQ(make("cid", 35, 100, 2).CompareTo(make("cid", 35, 100, 4)), 0);
  // NaN sorts below every number, even -1e300.
  EXPECT_EQ(make("cid", nan, 100).CompareTo(make("cid", -1e300, 100)), -1);
  // Two NaN values count as equal here, unlike with the == operator, which keeps the order
  // consistent for sorting.
  EXPECT_EQ(make("cid", 35, nan).CompareTo(make("cid", 35, nan)), 0);
  // Ordinal by UTF-16 code unit: U+FF5E sorts above a character outside the BMP.
  EXPECT_EQ(make("\xef\xbd\x9e", 0, 0).CompareTo(make("\xf0\x9f\x98\x80", 0, 0)), 1);
}

// The editing calls are accepted without an exception but leave the filter as it was, so a caller
// cannot tell from the call that nothing was stored.
TEST(ScanFilterInterfaceTest, DefaultEditingOperationsChangeNothing) {
  Testing::InMemoryScanFilter filter;
  // The calls go through the interface type, so what is tested is what a caller holding just an
  // IScanFilter gets.
  Interfaces::IScanFilter& f = filter;
  f.SetLowerFlag(LowerCaseFilterFlags::LowerE, TriState::On);
  f.SetUpperFlag(UpperCaseFilterFlags::UpperA, TriState::Off);
  f.SetMassRanges({Range(1, 2)});
  f.SetReactions({Reaction(100)});
  EXPECT_EQ(f.GetLowerCaseFlag(LowerCaseFilterFlags::LowerE), TriState::Any);
  EXPECT_EQ(f.GetUpperCaseFlag(UpperCaseFilterFlags::UpperA), TriState::Any);
  EXPECT_EQ(f.MassRangeCount(), 0);
  EXPECT_EQ(f.MassCount(), 0);
  // This filter offers no extensions, while ScanEventBuilder returns itself, so callers must check
  // for null.
  EXPECT_EQ(f.GetExtensions(), nullptr);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
