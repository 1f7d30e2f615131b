/*
 * Checks that the member tables of the filter enumerations hold the expected names, numbers, order
 * and optional descriptions, and that packed flag values keep their bit layout. The main test
 * turns the table EnumMembers gives for an enumeration into one line of text and compares it with
 * an expected line, whose long regular runs come from two small helpers. Later tests read the same
 * tables as plain numbers to compare internal families with public ones, then probe lookups of
 * unknown values and the bits of LowerCaseFilterFlags and MetaFilterType. The tests share no
 * state, so their order does not matter.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/events/ActivationType.h"
#include "data/events/CompensationVoltageType.h"
#include "data/events/DetectorType.h"
#include "data/reader/Device.h"
#include "data/events/EnergyType.h"
#include "data/events/EventAccurateMass.h"
#include "data/events/FieldFreeRegionType.h"
#include "data/events/FilterAccurateMass.h"
#include "data/events/FilterRule.h"
#include "data/events/IonizationModeType.h"
#include "data/events/LowerCaseFilterFlags.h"
#include "data/events/MSOrderType.h"
#include "data/events/MassAnalyzerType.h"
#include "data/events/MetaFilterExtensions.h"
#include "data/events/MetaFilterType.h"
#include "data/events/PolarityType.h"
#include "data/events/ScanDataType.h"
#include "data/events/ScanFilterEnums.h"
#include "data/events/ScanModeType.h"
#include "data/events/SectorScanType.h"
#include "data/events/SourceFragmentationInfoValidType.h"
#include "data/events/SourceFragmentationValueType.h"
#include "data/events/TriState.h"
#include "data/events/UpperCaseFilterFlags.h"

namespace VelmorPexton::Corvane::Data {
namespace {

using namespace FilterEnums;
using namespace Interfaces;
using SFE = Mirevo::Facade::Constants::ScanFilterEnums;

// Renders a member table the way the enumeration tables are written down:
// `Name value` for a member without a description, `Name value ""` for an empty one and
// `Name value "text"` otherwise, separated by ", ".
template <ListedEnum E>
std::string Render() {
  std::string out;
  // Members are visited in table order and not sorted, so a reordered table fails the comparison
  // even when its names and values are still right.
  for (const auto& member : EnumMembers<E>()) {
    // The text is empty only before the first member, since every pass appends at least a space
    // and a number.
    if (!out.empty()) out += ", ";
    // The cast gives fmt a plain signed number, so negative members keep their sign, as in "Ng
    // -3".
    out += fmt::format("{} {}", member.Name, static_cast<std::int32_t>(member.Value));
    // Tests whether a description is present, not whether it has any text. IsDependent shows both
    // cases: Yes renders with a pair of quotes after its number, Any with nothing.
    if (member.Description) out += fmt::format(" \"{}\"", *member.Description);
  }
  return out;
}

// Builds the expected text for numbered members whose values rise in step with their numbers.
// Number and value may start apart: prefix "IonizationMode" with 1, 9 and 13 runs from
// "IonizationMode1 13" to "IonizationMode9 21". Both ends are included, and a last number below
// the first gives an empty text.
std::string Sequence(const std::string& prefix, int firstNumber, int lastNumber, int firstValue,
                     const std::function<std::string(int)>& description = {}) {
  std::string out;
  for (int n = firstNumber; n <= lastNumber; ++n) {
    if (!out.empty()) out += ", ";
    // For number 9 of a run that starts at 1 with value 13, this is 13 + (9 - 1) = 21, so the
    // member after the run has to be 22.
    out += fmt::format("{}{} {}", prefix, n, firstValue + (n - firstNumber));
    // An empty std::function tests false, so leaving the argument out gives members with no
    // description rather than with an empty one.
    if (description) out += fmt::format(" \"{}\"", description(n));
  }
  return out;
}

// Builds the expected text for members named by the prefix and one letter. Values follow the
// position in the given string, not in the alphabet, so letters without a member are simply left
// out of it.
std::string Letters(const std::string& prefix, const std::string& letters, int firstValue,
                    bool bits) {
  std::string out;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (!out.empty()) out += ", ";
    // With bits set, firstValue is ignored and the position picks the bit: among the upper-case
    // flags A is 1, F at position 2 is 4 and Y at position 20 is 1048576. Otherwise positions are
    // added to firstValue, so a run starting at 36 gives its second letter 37.
    const std::int64_t value = bits ? (std::int64_t{1} << i) : firstValue + std::int64_t(i);
    out += fmt::format("{}{} {}", prefix, letters[i], value);
  }
  return out;
}

// Pairs a label with a rendering function and the text it must produce. Each Render instance has
// the same signature, which lets rows for unrelated enumeration types share one vector.
struct TableCase {
  const char* Enumeration;
  std::function<std::string()> Rendered;
  std::string Expected;
};

// The expected side repeats the tables by hand, so a deliberate change to a member must be made
// here too. Generated runs must fit their neighbours: the 24 mode letters C to Z take 14 to 37,
// which leaves 38 for LastActivation, and the 14 lower letters of FilterRule take 36 to 49 before
// the upper ones start at 50.
TEST(FilterEnumsTest, EveryMemberValueAndDescriptionMatchesTheTables) {
  const std::vector<TableCase> cases = {
      // Public enumerations.
      {"TriState", Render<TriState>, "On 0, Off 1, Any 2"},
      {"PolarityType", Render<PolarityType>, "Negative 0, Positive 1, Any 2"},
      {"ScanDataType", Render<ScanDataType>, "Centroid 0, Profile 1, Any 2"},
      {"ScanModeType", Render<ScanModeType>,
       "Full 0, Zoom 1, Sim 2, Srm 3, Crm 4, Any 5, Q1Ms 6, Q3Ms 7"},
      {"MSOrderType", Render<MSOrderType>,
       "Ng -3, Nl -2, Par -1, Any 0, Ms 1, " + Sequence("Ms", 2, 10, 2)},
      {"MassAnalyzerType", Render<MassAnalyzerType>,
       "MassAnalyzerITMS 0, MassAnalyzerTQMS 1, MassAnalyzerSQMS 2, MassAnalyzerTOFMS 3, "
       "MassAnalyzerFTMS 4, MassAnalyzerSector 5, Any 6, MassAnalyzerQLVMS 7"},
      {"SectorScanType", Render<SectorScanType>, "SectorBScan 0, SectorEScan 1, Any 2"},
      {"FieldFreeRegionType", Render<FieldFreeRegionType>,
       "FieldFreeRegion1 0, FieldFreeRegion2 1, Any 2"},
      {"DetectorType", Render<FilterEnums::DetectorType>, "Valid 0, Any 1, NotValid 2"},
      {"EnergyType", Render<EnergyType>, "Valid 0, Any 1"},
      {"EventAccurateMass", Render<EventAccurateMass>, "Internal 0, External 1, Off 2"},
      {"SourceFragmentationValueType", Render<SourceFragmentationValueType>,
       "NoValue 0, SingleValue 1, Ramp 2, SIM 3, Any 4"},
      {"CompensationVoltageType", Render<CompensationVoltageType>,
       "NoValue 0, SingleValue 1, Ramp 2, SIM 3, Any 4"},
      {"SourceFragmentationInfoValidType", Render<SourceFragmentationInfoValidType>,
       "Energy 0, Any 1"},
      {"IonizationModeType", Render<IonizationModeType>,
       "ElectronImpact 0, ChemicalIonization 1, FastAtomBombardment 2, ElectroSpray 3, "
       "AtmosphericPressureChemicalIonization 4, NanoSpray 5, ThermoSpray 6, FieldDesorption 7, "
       "MatrixAssistedLaserDesorptionIonization 8, GlowDischarge 9, Any 10, "
       "PaperSprayIonization 11 \"PSI\", CardNanoSprayIonization 12 \"cNSI\", " +
           Sequence("IonizationMode", 1, 9, 13, [](int n) { return fmt::format("IM{}", n); }) +
           ", IonModeBeyondKnown 22"},
      {"ActivationType", Render<ActivationType>,
       "CollisionInducedDissociation 0, MultiPhotonDissociation 1, ElectronCaptureDissociation 2, "
       "PQD 3, ElectronTransferDissociation 4, HigherEnergyCollisionalDissociation 5 \"hcd\", "
       "Any 6, SAactivation 7, ProtonTransferReaction 8, NegativeElectronTransferDissociation 9, "
       "NegativeProtonTransferReaction 10, UltraVioletPhotoDissociation 11, "
       "ElectronInducedDissociation 12, ElectronEnergy 13, " +
           Letters("Mode", "CDEFGHIJKLMNOPQRSTUVWXYZ", 14, false) + ", LastActivation 38"},
      {"Device", Render<Business::Device>,
       "None -1, MS 0, MSAnalog 1, Analog 2, UV 3, Pda 4, Other 5"},
      // Public enumerations of the interfaces namespace.
      {"FilterAccurateMass", Render<FilterAccurateMass>,
       "Off 0, On 1, Internal 2, External 3, Any 4"},
      {"MetaFilterType", Render<MetaFilterType>,
       "None 0 \"NoMetaFilter\", Hcd 1 \"hcd\", Etd 2 \"etd\", Cid 4 \"cid\", Uvpd 8 \"uvpd\", "
       "Eid 16 \"eid\", Msn 128 \"msn\", MSnCountMask 3840 \"\", MsndMask 4096 \"\""},
      {"LowerCaseFilterFlags", Render<LowerCaseFilterFlags>,
       "LowerE 1, LowerG 2, LowerH 4, LowerI 8, LowerJ 16, LowerK 32, LowerL 64, LowerM 128, "
       "LowerN 256, LowerO 512, LowerQ 18432, LowerS 2048, LowerX 4096, LowerY 8192"},
      {"UpperCaseFilterFlags", Render<UpperCaseFilterFlags>,
       Letters("Upper", "ABFGHIJKLMNOQRSTUVWXY", 0, true)},
      {"FilterRule", Render<FilterRule>,
       "MetaFilter 0, DependentOn 1, DependentOff 2, SupplementalActivation 3, "
       "MultiStateActivation 4, Wideband 5, Polarity 6, ScanData 7, IonizationMode 8, Corona 9, "
       "Lock 10, FieldFreeRegion 11, Ultra 12, Enhanced 13, ParamA 14, ParamB 15, ParamF 16, "
       "MultiNotch 17, MultiplePhotonDissociation 18, ParamV 19, ParamR 20, "
       "ElectronCaptureDissociation 21, PhotoIonization 22, SourceFragmentation 23, "
       "SourceFragmentationType 24, CompensationVoltage 25, CompensationVoltType 26, Detector 27, "
       "MassAnalyzerType 28, SectorScan 29, TurboScan 30, ScanMode 31, Multiplex 32, MsOrder 33, "
       "ScanTypeIndex 34, AccurateMass 35, " +
           Letters("Lower", "EGHIJKLMNOQSXY", 36, false) + ", " +
           Letters("Upper", "ABFGHIJKLMNOQRSTUVWXY", 50, false)},
      // Internal token enumerations.
      {"OnOffTypes", Render<SFE::OnOffTypes>, "On 0 \"\", Off 1 \"!\", Any 2 \"AnyOnOff\""},
      {"OffOnTypes", Render<SFE::OffOnTypes>, "Off 0 \"!\", On 1 \"\", Any 2 \"AnyOffOn\""},
      {"OnAnyOffTypes", Render<SFE::OnAnyOffTypes>,
       "On 0 \"\", Any 1 \"AnyOnAnyOff\", Off 2 \"!\""},
      {"IsDependent", Render<SFE::IsDependent>, "No 0 \"!\", Yes 1 \"\", Any 2"},
      {"PolarityTypes", Render<SFE::PolarityTypes>, "Negative 0 \"-\", Positive 1 \"+\", Any 2"},
      {"ScanDataTypes", Render<SFE::ScanDataTypes>,
       "Centroid 0 \"c\", Profile 1 \"p\", Any 2 \"AnyScanData\""},
      {"ScanTypes", Render<SFE::ScanTypes>,
       "NotSpecified -1 \"NotSpecified\", Full 0 \"full\", Zoom 1 \"z\", SIM 2 \"sim\", "
       "SRM 3 \"srm\", CRM 4 \"crm\", Any 5 \"AnyScanType\", Q1MS 6 \"q1ms\", Q3MS 7 \"q3ms\""},
      {"MassAnalyzerTypes", Render<SFE::MassAnalyzerTypes>,
       "ITMS 0 \"ITMS\", TQMS 1 \"TQMS\", SQMS 2 \"SQMS\", TOFMS 3 \"TOFMS\", FTMS 4 \"FTMS\", "
       "Sector 5 \"Sector\", Any 6 \"AnyMassAnalyzer\", QLVMS 7 \"QLVMS\""},
      {"SectorScans", Render<SFE::SectorScans>,
       "BSCAN 0 \"BSCAN\", ESCAN 1 \"ESCAN\", Any 2 \"AnySectorScans\""},
      {"FreeRegions", Render<SFE::FreeRegions>,
       "FreeRegion1 0 \"ffr1\", FreeRegion2 1 \"ffr2\", AnyFreeRegion 2 \"AnyFreeRegion\""},
      {"AccurateMassTypes", Render<SFE::AccurateMassTypes>,
       "Off 0 \"!AM\", On 1 \"AM\", Internal 2 \"AMI\", External 3 \"AME\", "
       "AcceptAnyAccurateMass 4 \"AnyAccurateMass\""},
      {"DetectorType (internal)", Render<SFE::DetectorType>,
       "IsValid 0 \"\", Any 1 \"AnyDector\", IsInValid 2 \"!\""},
      {"VoltageTypes", Render<SFE::VoltageTypes>, "NoValue 0, SingleValue 1, Ramp 2, SIM 3, Any 4"},
      {"ScanEventAccurateMassTypes", Render<SFE::ScanEventAccurateMassTypes>,
       "Internal 0, External 1, Off 2, Any 3"},
      {"SourceCIDValidTypes", Render<SFE::SourceCIDValidTypes>,
       "SourceCIDEnergyValid 0, AcceptAnySourceCIDEnergy 1, CompensationVoltageEnergyValid 2"},
      {"FilterSourceLowVal", Render<SFE::FilterSourceLowVal>,
       "SourceCIDLow 0, AcceptAnySourceCIDLow 1"},
      {"FilterSourceHighVal", Render<SFE::FilterSourceHighVal>,
       "SourceCIDHigh 0, AcceptAnySourceCIDHigh 1"},
      {"SegmentScanEventType", Render<SFE::SegmentScanEventType>,
       "SegmentScanEventSet 0, AcceptAnySegmentScanEvent 1"},
      {"PrecursorEnergy", Render<SFE::PrecursorEnergy>, "IsValid 0, Any 1"},
      {"SIMSourceCIDEnergy", Render<SFE::SIMSourceCIDEnergy>,
       "SIMSourceCIDEnergySet 0, AcceptAnySIMSourceCIDEnergy 1"},
      {"SIMCompensationVoltageEnergy", Render<SFE::SIMCompensationVoltageEnergy>,
       "SIMCompensationVoltageEnergySet 0, AcceptAnySIMCompensationVoltageEnergy 1"},
      {"SIMenergyType", Render<SFE::SIMenergyType>, "SID 0, Cv 1"},
      {"FilterStringParseState", Render<SFE::FilterStringParseState>,
       "Incomplete 0, Good 1, Bad 2, Next 3"},
      {"IonizationModes", Render<SFE::IonizationModes>,
       "ElectronImpact 0 \"EI\", ChemicalIonization 1 \"CI\", FastAtomBombardment 2 \"FAB\", "
       "Electrospray 3 \"ESI\", AtmosphericPressureChemicalIonization 4 \"APCI\", "
       "Nanospray 5 \"NSI\", Thermospray 6 \"TSP\", FieldDesorption 7 \"FD\", "
       "MatrixAssistedLaserDesorptionIonization 8 \"MALDI\", GlowDischarge 9 \"GD\", "
       "AcceptAnyIonizationMode 10 \"\", PaperSprayIonization 11 \"PSI\", "
       "CardNanoSprayIonization 12 \"cNSI\", " +
           Sequence("IM", 1, 9, 13, [](int n) { return fmt::format("IM{}", n); }) +
           ", IonModeBeyondKnown 22"},
      {"MSOrderTypes", Render<SFE::MSOrderTypes>,
       "NeutralGain -3, NeutralLoss -2, ParentScan -1, AcceptAnyMSorder 0, MS 1, " +
           Sequence("MS", 2, 100, 2)},
  };
  // EXPECT_EQ does not end the test, so one run reports every enumeration that differs, each under
  // its label.
  for (const auto& c : cases) {
    EXPECT_EQ(c.Rendered(), c.Expected) << c.Enumeration;
  }
}

// The internal families share the public numbering member by member, except where the
// tables say otherwise.
TEST(FilterEnumsTest, InternalFamiliesShareThePublicNumbering) {
  // Compares two member lists by number alone, leaving names and descriptions aside. The generic
  // parameters are needed because the two lists hold members of different enumeration types.
  auto sameValues = [](auto internalMembers, auto publicMembers) {
    std::vector<std::int32_t> a, b;
    for (const auto& m : internalMembers) a.push_back(static_cast<std::int32_t>(m.Value));
    for (const auto& m : publicMembers) b.push_back(static_cast<std::int32_t>(m.Value));
    // Vector equality covers length and order as well as values, so a member added to just one of
    // the families fails here.
    return a == b;
  };
  // OnOffTypes is the internal family with TriState's numbering: On 0, Off 1, Any 2. OffOnTypes
  // and OnAnyOffTypes number the same states differently and are checked at the end.
  EXPECT_TRUE(sameValues(EnumMembers<SFE::OnOffTypes>(), EnumMembers<TriState>()));
  EXPECT_TRUE(
      sameValues(EnumMembers<SFE::DetectorType>(), EnumMembers<FilterEnums::DetectorType>()));
  // The partner is FilterAccurateMass with its five members, not EventAccurateMass, which has
  // three and starts with Internal at 0.
  EXPECT_TRUE(sameValues(EnumMembers<SFE::AccurateMassTypes>(), EnumMembers<FilterAccurateMass>()));
  EXPECT_TRUE(sameValues(EnumMembers<SFE::MassAnalyzerTypes>(), EnumMembers<MassAnalyzerType>()));
  EXPECT_TRUE(sameValues(EnumMembers<SFE::IonizationModes>(), EnumMembers<IonizationModeType>()));
  EXPECT_TRUE(sameValues(EnumMembers<SFE::PolarityTypes>(), EnumMembers<PolarityType>()));
  EXPECT_TRUE(sameValues(EnumMembers<SFE::ScanDataTypes>(), EnumMembers<ScanDataType>()));
  EXPECT_TRUE(sameValues(EnumMembers<SFE::SectorScans>(), EnumMembers<SectorScanType>()));
  EXPECT_TRUE(sameValues(EnumMembers<SFE::FreeRegions>(), EnumMembers<FieldFreeRegionType>()));
  // The internal list opens with NotSpecified at -1, which ScanModeType lacks. Skipping that one
  // entry leaves 0 to 7 on both sides.
  EXPECT_TRUE(sameValues(EnumMembers<SFE::ScanTypes>().subspan(1), EnumMembers<ScanModeType>()));
  // The internal orders go on to MS100 while the public ones stop at Ms10. Taking as many entries
  // as the public list has, 14, compares -3 to 10 and ignores the rest.
  EXPECT_TRUE(sameValues(EnumMembers<SFE::MSOrderTypes>().first(EnumMembers<MSOrderType>().size()),
                         EnumMembers<MSOrderType>()));

  // The swapped and shifted families.
  EXPECT_EQ(static_cast<int>(SFE::OnAnyOffTypes::Off), 2);
  // Any and Off trade places against TriState, where Off is 1 and Any is 2, so casting a number
  // from one family to the other would swap these two states.
  EXPECT_EQ(static_cast<int>(SFE::OnAnyOffTypes::Any), 1);
  // Both are 1, and the negative states Off and No are both 0, the reverse of OnOffTypes.
  EXPECT_EQ(static_cast<int>(SFE::OffOnTypes::On), static_cast<int>(SFE::IsDependent::Yes));
  EXPECT_EQ(static_cast<int>(SFE::OffOnTypes::Off), static_cast<int>(SFE::IsDependent::No));
}

// A value outside the table is not an error for either lookup: the name falls back to the decimal
// number and the description is absent. The same holds for combined flags, since Hcd 1 and Cid 4
// give 5, which is no entry of its own.
TEST(FilterEnumsTest, LookupOfValuesThatNameNoMember) {
  EXPECT_EQ(EnumMemberName(static_cast<TriState>(7)), "7");
  // The table for MSOrderType starts at -3, so -4 lies just below it, and the fallback text keeps
  // the minus sign.
  EXPECT_EQ(EnumMemberName(static_cast<MSOrderType>(-4)), "-4");
  EXPECT_EQ(EnumDescription(static_cast<SFE::OnOffTypes>(3)), std::nullopt);
  EXPECT_EQ(EnumMemberName(SFE::MassAnalyzerTypes::QLVMS), "QLVMS");
  // A member without a description differs from one whose description is the empty text.
  EXPECT_EQ(EnumDescription(SFE::IsDependent::Any), std::nullopt);
  // Yes has a description that is empty, so callers must test the optional itself and not the
  // length of its text.
  EXPECT_EQ(EnumDescription(SFE::IsDependent::Yes), std::optional<std::string_view>(""));
  // A combination of flags names no member.
  EXPECT_EQ(EnumDescription(MetaFilterType::Hcd | MetaFilterType::Cid), std::nullopt);
}

// LowerQ is the one lower-case flag that spans two bits, 0x4000 and 0x0800, and the second is the
// whole of LowerS. Testing a value for LowerQ with a plain non-zero check would therefore also
// accept LowerS alone.
TEST(FilterEnumsTest, LowerQCarriesTheBitOfLowerS) {
  const auto q = static_cast<std::int32_t>(LowerCaseFilterFlags::LowerQ);
  EXPECT_EQ(q, 0x4800);
  EXPECT_NE(q & static_cast<std::int32_t>(LowerCaseFilterFlags::LowerS), 0);
  // Collects the bits of every member, so the check below speaks for the whole enumeration and not
  // just for LowerQ.
  std::int32_t all = 0;
  for (const auto& m : EnumMembers<LowerCaseFilterFlags>())
    all |= static_cast<std::int32_t>(m.Value);
  // Bit 0x0400 (1024) stays unused: the single-bit values go from LowerO at 512 straight to LowerS
  // at 2048.
  EXPECT_EQ(all & 0x0400, 0);
}

// A MetaFilterType value holds several fields at once: activation and Msn flags in the low byte, a
// count in the bits of 0x0F00 and one more flag at 0x1000.
TEST(FilterEnumsTest, MetaFilterPacksActivationOrderAndDependence) {
  // 0x0B81 splits into 0x0B00 for a count of 11, 0x80 for Msn and 0x01 for Hcd.
  const auto value = static_cast<MetaFilterType>(0x0B81);
  EXPECT_EQ(value & MetaFilterType::Hcd, MetaFilterType::Hcd);
  EXPECT_EQ(value & MetaFilterType::Msn, MetaFilterType::Msn);
  // Cid is bit 4, which 0x81 does not contain, so the result is None, whose value is 0.
  EXPECT_EQ(value & MetaFilterType::Cid, MetaFilterType::None);
  EXPECT_EQ(MetaFilterExtensions::MSnCount(value), 11);
  // The 0x1000 bit lies outside the count mask. 0x1A80 & 0x0F00 is 0x0A00, which gives 10 and not
  // 26.
  EXPECT_EQ(MetaFilterExtensions::MSnCount(static_cast<MetaFilterType>(0x1A80)), 10);
  EXPECT_EQ(MetaFilterExtensions::MSnCount(MetaFilterType::None), 0);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data
