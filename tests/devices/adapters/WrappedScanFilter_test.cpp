#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "devices/adapters/WrappedScanFilter.h"
#include "scans/events/ScanEvent.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using DataModel::WrappedScanFilter;
using StructWrappers::Scan::FilterScanEvent;
using StructWrappers::Scan::ScanEvent;
namespace FE = Corvane::Data::FilterEnums;
namespace DI = Corvane::Data::Interfaces;
using Codes = FilterScanEvent::Codes;

std::shared_ptr<FilterScanEvent> NewFilter() {
  const std::shared_ptr<const ScanEvent> event = std::make_shared<ScanEvent>();
  return std::make_shared<FilterScanEvent>(ScanEvent::MirevoView(event), false);
}

TEST(WrappedScanFilterTest, TwoStateAndOnAnyOffCodings) {
  auto event = NewFilter();
  WrappedScanFilter filter(event);
  struct Case {
    int stored;
    FE::TriState twoState, onAnyOff;
  } const reads[] = {{0, FE::TriState::Off, FE::TriState::On},
                     {1, FE::TriState::On, FE::TriState::Any},
                     {2, FE::TriState::Any, FE::TriState::Off}};
  for (const auto& c : reads) {
    SCOPED_TRACE(c.stored);
    event->SetDependentDataFlag(static_cast<Codes::IsDependent>(c.stored));
    event->SetSpsMultiNotch(static_cast<Codes::OffOnTypes>(c.stored));
    event->SetMultiPhotonDissociationType(static_cast<Codes::OnAnyOffTypes>(c.stored));
    event->SetElectronCaptureDissociationType(static_cast<Codes::OnAnyOffTypes>(c.stored));
    event->SetLock(static_cast<Codes::OnOffTypes>(c.stored));
    EXPECT_EQ(filter.Dependent(), c.twoState);
    EXPECT_EQ(filter.MultiNotch(), c.twoState);
    EXPECT_EQ(filter.MultiplePhotonDissociation(), c.onAnyOff);
    EXPECT_EQ(filter.ElectronCaptureDissociation(), c.onAnyOff);
    EXPECT_EQ(filter.Lock(), static_cast<FE::TriState>(c.stored));  // stored as the public value
  }
  struct Write {
    FE::TriState value;
    int twoState, onAnyOff;
  } const writes[] = {{FE::TriState::On, 1, 0}, {FE::TriState::Off, 0, 2}, {FE::TriState::Any, 2, 1}};
  for (const auto& w : writes) {
    filter.SetWideband(w.value);
    filter.SetParamV(w.value);
    filter.SetMultiplePhotonDissociation(w.value);
    filter.SetTurboScan(w.value);
    EXPECT_EQ(static_cast<int>(event->Wideband()), w.twoState);
    EXPECT_EQ(static_cast<int>(event->ParamV()), w.twoState);
    EXPECT_EQ(static_cast<int>(event->MultiPhotonDissociationType()), w.onAnyOff);
    EXPECT_EQ(static_cast<int>(event->TurboScan()), static_cast<int>(w.value));
  }
  const std::pair<int, FE::DetectorType> detectors[] = {
      {0, FE::DetectorType::Valid}, {1, FE::DetectorType::Any}, {2, FE::DetectorType::NotValid}};
  for (const auto& [stored, value] : detectors) {
    event->SetDetector(static_cast<Codes::DetectorType>(stored));
    EXPECT_EQ(filter.Detector(), value);
  }
}

TEST(WrappedScanFilterTest, VoltagesShareOneListWithCompensationVoltagesLast) {
  auto event = NewFilter();
  event->SetSourceFragmentations({10, 20, 30, 40, 50});
  event->NumSourceFragmentationInfoValues(3);
  event->SourceCidInfoValue(0, 10);
  event->SourceCidInfoValue(2, 30);  // entry 1 accepts any value
  event->NumCompensationVoltageInfoValues(2);
  event->CompensationVoltageInfoValue(0, 40);
  event->CompensationVoltageInfoValue(1, 50);
  const WrappedScanFilter filter(event);
  EXPECT_EQ(filter.SourceFragmentationInfoCount(), 5);
  EXPECT_EQ(filter.CompensationVoltageCount(), 2);
  EXPECT_EQ(filter.SourceFragmentationValueCount(), 3);
  EXPECT_EQ(filter.CompensationVoltageValue(0), 40);
  EXPECT_EQ(filter.CompensationVoltageValue(1), 50);
  EXPECT_EQ(filter.SourceFragmentationValue(2), 30);
  EXPECT_EQ(filter.GetSourceFragmentationInfo(4), 50);
  EXPECT_EQ(filter.SourceFragmentationInfoValid(),
            (std::vector<FE::EnergyType>{FE::EnergyType::Valid, FE::EnergyType::Any, FE::EnergyType::Valid,
                                         FE::EnergyType::Valid, FE::EnergyType::Valid}));
  EXPECT_EQ(filter.GetSourceFragmentationInfoValid(-1), FE::EnergyType::Any);
  EXPECT_EQ(filter.GetSourceFragmentationInfoValid(5), FE::EnergyType::Any);
  EXPECT_THROW(filter.CompensationVoltageValue(2), Corvane::Data::ArgumentOutOfRangeException);
  EXPECT_THROW(filter.SourceFragmentationValue(-1), Corvane::Data::ArgumentOutOfRangeException);
}

TEST(WrappedScanFilterTest, ReactionsFlaggedAsFurtherActivations) {
  auto event = NewFilter();
  std::vector<StructWrappers::Scan::Reaction> reactions(3);
  // The reaction word's bit that marks a further activation of the previous mass.
  reactions[0] = StructWrappers::Scan::Reaction(1, false, 400.0, 1.0, 30.0, 0, 0, 0);
  reactions[1] = StructWrappers::Scan::Reaction(1 | (1u << 12), false, 400.0, 1.0, 25.0, 0, 0, 0);
  reactions[2] = StructWrappers::Scan::Reaction(1, false, 300.0, 1.0, 35.0, 0, 0, 0);
  ASSERT_TRUE(reactions[1].MultipleActivation());
  ASSERT_FALSE(reactions[0].MultipleActivation());
  StructWrappers::Scan::ScanEventEditor editor(ScanEvent{});
  editor.EditableReactions() = reactions;
  const std::shared_ptr<const ScanEvent> source = std::make_shared<StructWrappers::Scan::ScanEventEditor>(editor);
  const WrappedScanFilter filter(std::make_shared<FilterScanEvent>(ScanEvent::MirevoView(source), false));
  EXPECT_EQ(filter.MassCount(), 3);
  EXPECT_EQ(filter.UniqueMassCount(), 2);
  EXPECT_EQ(filter.IndexToMultipleActivationIndex(0), 0);
  EXPECT_EQ(filter.IndexToMultipleActivationIndex(1), 2);
  EXPECT_EQ(filter.IndexToMultipleActivationIndex(2), 3);
  EXPECT_EQ(filter.GetMass(2), 300.0);
  EXPECT_EQ(filter.GetEnergy(1), 25.0);
  EXPECT_THROW(filter.GetMass(3), Corvane::Data::ArgumentOutOfRangeException);
}

TEST(WrappedScanFilterTest, MetaFilterTexts) {
  auto event = NewFilter();
  WrappedScanFilter filter(event);
  const std::string plain = event->ToString();
  EXPECT_EQ(filter.ToString(), plain);
  using M = DI::MetaFilterType;
  const std::pair<int, std::string> cases[] = {
      {static_cast<int>(M::Etd) | static_cast<int>(M::Uvpd), "ETD UVPD"},
      {static_cast<int>(M::Hcd) | static_cast<int>(M::Cid), "HCD CID"},
      {static_cast<int>(M::Msn), "MSn"},
      {static_cast<int>(M::Msn) | (2 << 8) | static_cast<int>(M::MsndMask), "MSn 2d"},
      {static_cast<int>(M::Msn) | (3 << 8), "MSn 3"},
      {static_cast<int>(M::Eid) | static_cast<int>(M::Msn), "EID MSn"},
  };
  for (const auto& [meta, text] : cases) {
    filter.SetMetaFilters(static_cast<M>(meta));
    EXPECT_EQ(filter.ToString(), text);
  }
}

TEST(WrappedScanFilterTest, LetterFlagsAndTheirMasks) {
  auto event = NewFilter();
  WrappedScanFilter filter(event);
  const auto flag = static_cast<DI::LowerCaseFilterFlags>(4);
  filter.SetLowerFlag(flag, FE::TriState::On);
  EXPECT_EQ(filter.GetLowerCaseFlag(flag), FE::TriState::On);
  EXPECT_EQ(filter.LowerCaseFlags() & 4, 4);
  filter.SetLowerFlag(flag, FE::TriState::Off);
  EXPECT_EQ(filter.GetLowerCaseFlag(flag), FE::TriState::Off);
  EXPECT_EQ(filter.AllLowerCaseFiltersApplied() & 4, 4);
  filter.SetLowerFlag(flag, FE::TriState::Any);
  EXPECT_EQ(filter.GetLowerCaseFlag(flag), FE::TriState::Any);
  EXPECT_THROW(filter.SetUpperFlag(static_cast<DI::UpperCaseFilterFlags>(8), static_cast<FE::TriState>(7)),
               Corvane::Data::ArgumentOutOfRangeException);
  ASSERT_NE(filter.GetExtensions(), nullptr);
  filter.SetUpperFlag(static_cast<DI::UpperCaseFilterFlags>(8), FE::TriState::On);
  EXPECT_EQ(filter.GetExtensions()->GetUpperCaseFlag(static_cast<DI::UpperCaseFilterFlags>(8)), FE::TriState::On);
}

TEST(WrappedScanFilterTest, AFilterOfNothingIsEmpty) {
  const WrappedScanFilter filter(nullptr);
  EXPECT_EQ(filter.MassCount(), 0);
  EXPECT_EQ(filter.MassRangeCount(), 0);
  EXPECT_EQ(filter.SourceFragmentationInfoCount(), 0);
  EXPECT_THROW(filter.ToString(), Corvane::Data::InvalidOperationException);
  EXPECT_THROW(filter.GetSourceFragmentationInfo(0), Corvane::Data::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace VelmorPexton::Testing
