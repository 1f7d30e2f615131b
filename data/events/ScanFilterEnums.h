/*
 * Names the numeric codes that scan events and filters use for their settings, and gives each enum
 * a table tying every value to its name and, where there is one, its filter text. Generic code
 * calls EnumMembersFor with a value of some enum and gets that enum's table back as a span, the
 * overload being chosen at compile time. Enum and table are separate lists, so a new member has to
 * be added to both. The same word can have different numbers in different enums, so values are
 * carried over by meaning, as FromScanEventAccurateMass does, and not by a cast.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Constants {

// The internal filter codes of stored scan events and filter records, and the token enumerations
// of the filter-string code. Each member's description (when it has one) is the raw material
// of its filter-string token; the descriptions containing "Any" mark states that accept every
// value and never appear in a filter string.
struct ScanFilterEnums {
  // On/off state with the public TriState numbering.
  enum class OnOffTypes : std::int32_t {
    // Zero is On, so a zero-initialised value of this type means On and not "unset". Code that has
    // no state to report has to write Any (2) itself.
    On = 0,
    Off = 1,
    Any = 2,
  };

  // Off/on state with Off first (converted to TriState: 0 Off, 1 On, else Any).
  enum class OffOnTypes : std::int32_t {
    // The numbers of On and Off are the reverse of OnOffTypes. A plain cast of On (1) from here to
    // OnOffTypes would give Off (1), so the two types need a mapping by meaning.
    Off = 0,
    On = 1,
    Any = 2,
  };

  // On/any/off state; Any and Off are swapped against TriState.
  enum class OnAnyOffTypes : std::int32_t {
    // Only On has the same number as in OnOffTypes. Casting Off (2) from here to OnOffTypes would
    // give Any (2), which turns a condition that refuses scans into one that accepts them all.
    On = 0,
    Any = 1,
    Off = 2,
  };

  // Whether a scan is data dependent.
  enum class IsDependent : std::int32_t {
    // Uses the order of OffOnTypes, with the negative answer at zero. Yes (1) therefore
    // corresponds to On in OffOnTypes, while the same number in OnOffTypes is Off.
    No = 0,
    Yes = 1,
    Any = 2,
  };

  // Polarity, public PolarityType numbering.
  enum class PolarityTypes : std::int32_t {
    // Zero is a real polarity here, so a zero-initialised value selects negative scans. Leaving
    // the polarity open takes an explicit Any (2).
    Negative = 0,
    Positive = 1,
    Any = 2,
  };

  // Centroid or profile, public ScanDataType numbering.
  enum class ScanDataTypes : std::int32_t {
    // As with polarity, zero is a real choice and not an open one: a value that was only
    // zero-initialised means centroid data.
    Centroid = 0,
    Profile = 1,
    Any = 2,
  };

  // Scan mode, public ScanModeType numbering plus NotSpecified.
  enum class ScanTypes : std::int32_t {
    // The one negative code in this enum. It differs from Any: this one says that no mode was
    // given, while Any (5) is a mode that matches every other. It also means that a value cannot
    // be used as an array index without a check.
    NotSpecified = -1,
    Full = 0,
    Zoom = 1,
    SIM = 2,
    SRM = 3,
    CRM = 4,
    // Any lies between real modes, because Q1MS (6) and Q3MS (7) come after it. A test such as
    // "less than Any" would therefore miss two real modes, so compare with Any for equality.
    Any = 5,
    Q1MS = 6,
    Q3MS = 7,
  };

  // Mass analyzer, public MassAnalyzerType numbering; the filter text is the member name.
  enum class MassAnalyzerTypes : std::int32_t {
    ITMS = 0,
    TQMS = 1,
    SQMS = 2,
    TOFMS = 3,
    FTMS = 4,
    Sector = 5,
    // Not the highest number: QLVMS (7) is a real analyzer that follows it. Loops or range tests
    // that stop at Any would leave QLVMS out.
    Any = 6,
    QLVMS = 7,
  };

  // Sector scan kind, public SectorScanType numbering.
  enum class SectorScans : std::int32_t {
    BSCAN = 0,
    ESCAN = 1,
    Any = 2,
  };

  // Field-free region, public FieldFreeRegionType numbering.
  enum class FreeRegions : std::int32_t {
    // The number is one less than the digit in the name, so region 1 is stored as 0 and region 2
    // as 1.
    FreeRegion1 = 0,
    FreeRegion2 = 1,
    AnyFreeRegion = 2,
  };

  // Accurate-mass attribute of a filter, public FilterAccurateMass numbering.
  enum class AccurateMassTypes : std::int32_t {
    // Off is zero and On is one, the reverse of OnOffTypes, so a general on/off state cannot be
    // cast to this type.
    Off = 0,
    // States accurate mass without saying which kind. Internal and External are separate values,
    // so an equality test with On does not cover them, and code that wants "any kind of accurate
    // mass" has to name all three.
    On = 1,
    Internal = 2,
    External = 3,
    AcceptAnyAccurateMass = 4,
  };

  // Detector validity, public DetectorType numbering. The "AnyDector" spelling is part of
  // the stored token set and is kept.
  enum class DetectorType : std::int32_t {
    IsValid = 0,
    // Any stands in the middle, as in OnAnyOffTypes, so the invalid state is 2 and not 1. A cast
    // from OnOffTypes would swap "invalid" and "any".
    Any = 1,
    IsInValid = 2,
  };

  // How source-fragmentation or compensation voltages are given.
  enum class VoltageTypes : std::int32_t {
    // Zero means that no voltage is given, which is not the same as Any (4), where every voltage
    // setting is accepted. A zero-initialised value is therefore a definite statement and not an
    // open one.
    NoValue = 0,
    SingleValue = 1,
    Ramp = 2,
    SIM = 3,
    Any = 4,
  };

  // Accurate-mass mode of a stored scan event.
  enum class ScanEventAccurateMassTypes : std::int32_t {
    // The numbers do not line up with AccurateMassTypes: Off is 2 here and 0 there, and Internal
    // is 0 here and 2 there. There is also no plain On. Use FromScanEventAccurateMass below to get
    // from this type to the other.
    Internal = 0,
    External = 1,
    Off = 2,
    Any = 3,
  };

  // Meaning of one stored source-fragmentation value.
  enum class SourceCIDValidTypes : std::int32_t {
    // The mark belongs to a single value, so one list can hold both source-fragmentation energies
    // and compensation voltages and still tell them apart. A zero-initialised mark reads as a
    // valid source CID energy.
    SourceCIDEnergyValid = 0,
    AcceptAnySourceCIDEnergy = 1,
    // Marks the value as a compensation voltage and not as a fragmentation energy. A test for "not
    // AcceptAnySourceCIDEnergy" would let both kinds through, so code that wants energies only has
    // to compare with SourceCIDEnergyValid.
    CompensationVoltageEnergyValid = 2,
  };

  // Tells whether the low source CID value is set (0) or whatever value is there is accepted (1).
  // A zero-initialised mark reads as "set", so an open lower value has to be marked on purpose.
  enum class FilterSourceLowVal : std::int32_t {
    SourceCIDLow = 0,
    AcceptAnySourceCIDLow = 1,
  };

  // The same marking for the high value. Low and high are separate enum classes, so the compiler
  // rejects a low mark where a high one is expected, although the numbers are the same.
  enum class FilterSourceHighVal : std::int32_t {
    SourceCIDHigh = 0,
    AcceptAnySourceCIDHigh = 1,
  };

  // Tells whether a segment and scan event are set (0) or every one is accepted (1). The mark is
  // apart from the numbers themselves, so segment 0 or event 0 can still be a real condition.
  enum class SegmentScanEventType : std::int32_t {
    SegmentScanEventSet = 0,
    AcceptAnySegmentScanEvent = 1,
  };

  // Tells whether a precursor's energy counts (0) or is left open (1). An energy of 0 need not
  // serve as a sign for "not given", because the mark says so separately.
  enum class PrecursorEnergy : std::int32_t {
    IsValid = 0,
    Any = 1,
  };

  // Tells whether a SIM source CID energy is set (0) or any is accepted (1), with the same two
  // numbers as the low and high marks above.
  enum class SIMSourceCIDEnergy : std::int32_t {
    SIMSourceCIDEnergySet = 0,
    AcceptAnySIMSourceCIDEnergy = 1,
  };

  // The counterpart of SIMSourceCIDEnergy for compensation voltages. Being a separate type, it
  // cannot be mixed up with the source CID marks without an explicit cast.
  enum class SIMCompensationVoltageEnergy : std::int32_t {
    SIMCompensationVoltageEnergySet = 0,
    AcceptAnySIMCompensationVoltageEnergy = 1,
  };

  // Has no member for "any" or "none", so a variable of this type names one of the two kinds even
  // when nobody has set it: zero-initialised it is SID.
  enum class SIMenergyType : std::int32_t {
    SID = 0,
    Cv = 1,
  };

  // State of the filter-string parser.
  enum class FilterStringParseState : std::int32_t {
    // Zero is Incomplete, so a state that has only been zero-initialised does not read as a
    // successful parse. Success has to be written as Good, and testing the state as nonzero would
    // count Bad and Next as well.
    Incomplete = 0,
    Good = 1,
    Bad = 2,
    Next = 3,
  };

  // Ionization technique, public IonizationModeType numbering.
  enum class IonizationModes : std::int32_t {
    ElectronImpact = 0,
    ChemicalIonization = 1,
    FastAtomBombardment = 2,
    Electrospray = 3,
    AtmosphericPressureChemicalIonization = 4,
    Nanospray = 5,
    Thermospray = 6,
    FieldDesorption = 7,
    MatrixAssistedLaserDesorptionIonization = 8,
    GlowDischarge = 9,
    // Lies in the middle of the real modes: 0 to 9 come before it and 11 to 21 after it. Code that
    // walks over the real modes has to step over 10 and must not stop there.
    AcceptAnyIonizationMode = 10,
    PaperSprayIonization = 11,
    CardNanoSprayIonization = 12,
    IM1 = 13,
    IM2 = 14,
    IM3 = 15,
    IM4 = 16,
    IM5 = 17,
    IM6 = 18,
    IM7 = 19,
    IM8 = 20,
    IM9 = 21,
    // Follows straight after the last named mode, 21. A further mode cannot take number 22 unless
    // this member moves, and moving it changes the meaning of any 22 already written.
    IonModeBeyondKnown = 22,
  };

  // MS order, extending the public MSOrderType up to order 100. The MS-order tokens live in
  // the filter parser's table, not here.
  enum class MSOrderTypes : std::int32_t {
    // The special scan kinds use the numbers below zero, which keeps them clear of the real orders
    // from 1 up. A comparison such as "order less than 2" therefore also takes in these three and
    // the open value 0, not just MS.
    NeutralGain = -3,
    NeutralLoss = -2,
    ParentScan = -1,
    // Zero is the open value here, unlike in most enums above, so a zero-initialised order accepts
    // every order.
    AcceptAnyMSorder = 0,
    // From here on the number is the order itself: MS3 is 3 and MS10 is 10. An order between 1 and
    // 100 can be cast straight to this type.
    MS = 1,
    MS2 = 2,
    MS3 = 3,
    MS4 = 4,
    MS5 = 5,
    MS6 = 6,
    MS7 = 7,
    MS8 = 8,
    MS9 = 9,
    MS10 = 10,
    MS11 = 11,
    MS12 = 12,
    MS13 = 13,
    MS14 = 14,
    MS15 = 15,
    MS16 = 16,
    MS17 = 17,
    MS18 = 18,
    MS19 = 19,
    MS20 = 20,
    MS21 = 21,
    MS22 = 22,
    MS23 = 23,
    MS24 = 24,
    MS25 = 25,
    MS26 = 26,
    MS27 = 27,
    MS28 = 28,
    MS29 = 29,
    MS30 = 30,
    MS31 = 31,
    MS32 = 32,
    MS33 = 33,
    MS34 = 34,
    MS35 = 35,
    MS36 = 36,
    MS37 = 37,
    MS38 = 38,
    MS39 = 39,
    MS40 = 40,
    MS41 = 41,
    MS42 = 42,
    MS43 = 43,
    MS44 = 44,
    MS45 = 45,
    MS46 = 46,
    MS47 = 47,
    MS48 = 48,
    MS49 = 49,
    MS50 = 50,
    MS51 = 51,
    MS52 = 52,
    MS53 = 53,
    MS54 = 54,
    MS55 = 55,
    MS56 = 56,
    MS57 = 57,
    MS58 = 58,
    MS59 = 59,
    MS60 = 60,
    MS61 = 61,
    MS62 = 62,
    MS63 = 63,
    MS64 = 64,
    MS65 = 65,
    MS66 = 66,
    MS67 = 67,
    MS68 = 68,
    MS69 = 69,
    MS70 = 70,
    MS71 = 71,
    MS72 = 72,
    MS73 = 73,
    MS74 = 74,
    MS75 = 75,
    MS76 = 76,
    MS77 = 77,
    MS78 = 78,
    MS79 = 79,
    MS80 = 80,
    MS81 = 81,
    MS82 = 82,
    MS83 = 83,
    MS84 = 84,
    MS85 = 85,
    MS86 = 86,
    MS87 = 87,
    MS88 = 88,
    MS89 = 89,
    MS90 = 90,
    MS91 = 91,
    MS92 = 92,
    MS93 = 93,
    MS94 = 94,
    MS95 = 95,
    MS96 = 96,
    MS97 = 97,
    MS98 = 98,
    MS99 = 99,
    // The highest named order. The enum has a fixed 32-bit base, so 101 can be cast to it without
    // an error, but it equals no member and has no row in the table below. Code that needs a name
    // has to check the range first.
    MS100 = 100,
  };

  // The filter's accurate-mass code for a stored scan event's accurate-mass mode.
  static constexpr AccurateMassTypes FromScanEventAccurateMass(
      ScanEventAccurateMassTypes value) noexcept {
    // Maps by meaning, since the numbers differ: Internal goes from 0 to 2, External from 1 to 3,
    // Any from 3 to 4 and Off from 2 to 0. A cast would turn Internal (0) into Off (0). The result
    // is not On in any case, because a stored event has no such mode.
    switch (value) {
      case ScanEventAccurateMassTypes::Internal:
        return AccurateMassTypes::Internal;
      case ScanEventAccurateMassTypes::External:
        return AccurateMassTypes::External;
      case ScanEventAccurateMassTypes::Any:
        return AccurateMassTypes::AcceptAnyAccurateMass;
      // Takes Off (2) and also every number outside the enum, such as 7, so an unknown code is
      // treated as having no accurate mass and does not raise an error.
      default:
        return AccurateMassTypes::Off;
    }
  }
};

// Member tables, found by argument-dependent lookup (see data/EnumMembers.h).
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::OnOffTypes>
    kOnOffTypesMembers[] = {
        {ScanFilterEnums::OnOffTypes::On, "On", ""},
        {ScanFilterEnums::OnOffTypes::Off, "Off", "!"},
        {ScanFilterEnums::OnOffTypes::Any, "Any", "AnyOnOff"},
};
// Only the type of the argument matters. Its value is not read, so any value of the enum picks
// this overload. The enums are nested in ScanFilterEnums, which belongs to this namespace, and
// that is why argument-dependent lookup finds the function from elsewhere. Moved to another
// namespace, it would no longer be found that way. The overloads below work alike.
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::OnOffTypes>>
EnumMembersFor(ScanFilterEnums::OnOffTypes) noexcept {
  // The array lives as long as the program, so the span stays valid and the caller has nothing to
  // free. Its length comes from the array type, so a row added to the table is seen without a
  // change here.
  return kOnOffTypesMembers;
}
// Off has the same "!" as in the table above, but its value is 0 here and 1 there. A token
// therefore has to be turned into a value through the table of the enum that is wanted.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::OffOnTypes>
    kOffOnTypesMembers[] = {
        {ScanFilterEnums::OffOnTypes::Off, "Off", "!"},
        {ScanFilterEnums::OffOnTypes::On, "On", ""},
        {ScanFilterEnums::OffOnTypes::Any, "Any", "AnyOffOn"},
};
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::OffOnTypes>>
EnumMembersFor(ScanFilterEnums::OffOnTypes) noexcept {
  return kOffOnTypesMembers;
}
// The rows follow the numbers, which puts Any in the middle. Off, with its "!", is the third row
// and has value 2.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::OnAnyOffTypes>
    kOnAnyOffTypesMembers[] = {
        {ScanFilterEnums::OnAnyOffTypes::On, "On", ""},
        {ScanFilterEnums::OnAnyOffTypes::Any, "Any", "AnyOnAnyOff"},
        {ScanFilterEnums::OnAnyOffTypes::Off, "Off", "!"},
};
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::OnAnyOffTypes>>
EnumMembersFor(ScanFilterEnums::OnAnyOffTypes) noexcept {
  return kOnAnyOffTypesMembers;
}
// Any has no description at all here, while the three tables above give theirs a text containing
// "Any". Code that reads descriptions has to test whether there is one before using it, and cannot
// rely on the text alone to recognise an open state.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::IsDependent>
    kIsDependentMembers[] = {
        {ScanFilterEnums::IsDependent::No, "No", "!"},
        {ScanFilterEnums::IsDependent::Yes, "Yes", ""},
        {ScanFilterEnums::IsDependent::Any, "Any", std::nullopt},
};
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::IsDependent>>
EnumMembersFor(ScanFilterEnums::IsDependent) noexcept {
  return kIsDependentMembers;
}
// The tokens are single signs, and "-" belongs to the value 0. Any again has no description, so
// only the two real polarities offer a token.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::PolarityTypes>
    kPolarityTypesMembers[] = {
        {ScanFilterEnums::PolarityTypes::Negative, "Negative", "-"},
        {ScanFilterEnums::PolarityTypes::Positive, "Positive", "+"},
        {ScanFilterEnums::PolarityTypes::Any, "Any", std::nullopt},
};
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::PolarityTypes>>
EnumMembersFor(ScanFilterEnums::PolarityTypes) noexcept {
  return kPolarityTypesMembers;
}
// Unlike polarity, the open state has a text, and it contains "Any", so it is recognised as a
// state that is left out of a filter string. The real tokens are one lower-case letter each.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::ScanDataTypes>
    kScanDataTypesMembers[] = {
        {ScanFilterEnums::ScanDataTypes::Centroid, "Centroid", "c"},
        {ScanFilterEnums::ScanDataTypes::Profile, "Profile", "p"},
        {ScanFilterEnums::ScanDataTypes::Any, "Any", "AnyScanData"},
};
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::ScanDataTypes>>
EnumMembersFor(ScanFilterEnums::ScanDataTypes) noexcept {
  return kScanDataTypesMembers;
}
// A row's position is not its value, because NotSpecified (-1) comes first: Full (0) is at index 1
// and Q3MS (7) at index 8. Look rows up by value. The tokens are not the member names either, as
// they are lower case and Zoom is cut to "z".
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::ScanTypes>
    kScanTypesMembers[] = {
        {ScanFilterEnums::ScanTypes::NotSpecified, "NotSpecified", "NotSpecified"},
        {ScanFilterEnums::ScanTypes::Full, "Full", "full"},
        {ScanFilterEnums::ScanTypes::Zoom, "Zoom", "z"},
        {ScanFilterEnums::ScanTypes::SIM, "SIM", "sim"},
        {ScanFilterEnums::ScanTypes::SRM, "SRM", "srm"},
        {ScanFilterEnums::ScanTypes::CRM, "CRM", "crm"},
        {ScanFilterEnums::ScanTypes::Any, "Any", "AnyScanType"},
        {ScanFilterEnums::ScanTypes::Q1MS, "Q1MS", "q1ms"},
        {ScanFilterEnums::ScanTypes::Q3MS, "Q3MS", "q3ms"},
};
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::ScanTypes>>
EnumMembersFor(ScanFilterEnums::ScanTypes) noexcept {
  return kScanTypesMembers;
}
// Here name and description are the same for each real analyzer, and only Any differs. Renaming a
// member in the table would not change its token, since the two strings are written separately.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::MassAnalyzerTypes>
    kMassAnalyzerTypesMembers[] = {
        {ScanFilterEnums::MassAnalyzerTypes::ITMS, "ITMS", "ITMS"},
        {ScanFilterEnums::MassAnalyzerTypes::TQMS, "TQMS", "TQMS"},
        {ScanFilterEnums::MassAnalyzerTypes::SQMS, "SQMS", "SQMS"},
        {ScanFilterEnums::MassAnalyzerTypes::TOFMS, "TOFMS", "TOFMS"},
        {ScanFilterEnums::MassAnalyzerTypes::FTMS, "FTMS", "FTMS"},
        {ScanFilterEnums::MassAnalyzerTypes::Sector, "Sector", "Sector"},
        {ScanFilterEnums::MassAnalyzerTypes::Any, "Any", "AnyMassAnalyzer"},
        {ScanFilterEnums::MassAnalyzerTypes::QLVMS, "QLVMS", "QLVMS"},
};
constexpr std::span<
    const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::MassAnalyzerTypes>>
EnumMembersFor(ScanFilterEnums::MassAnalyzerTypes) noexcept {
  return kMassAnalyzerTypesMembers;
}
// The tokens are upper case and equal to the member names, in contrast to the lower-case scan mode
// tokens, so one case rule does not fit all the tables.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::SectorScans>
    kSectorScansMembers[] = {
        {ScanFilterEnums::SectorScans::BSCAN, "BSCAN", "BSCAN"},
        {ScanFilterEnums::SectorScans::ESCAN, "ESCAN", "ESCAN"},
        {ScanFilterEnums::SectorScans::Any, "Any", "AnySectorScans"},
};
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::SectorScans>>
EnumMembersFor(ScanFilterEnums::SectorScans) noexcept {
  return kSectorScansMembers;
}
// The digit in the token is the value plus one: "ffr1" stands for 0 and "ffr2" for 1. Building the
// token from the number without that step would name the wrong region.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::FreeRegions>
    kFreeRegionsMembers[] = {
        {ScanFilterEnums::FreeRegions::FreeRegion1, "FreeRegion1", "ffr1"},
        {ScanFilterEnums::FreeRegions::FreeRegion2, "FreeRegion2", "ffr2"},
        {ScanFilterEnums::FreeRegions::AnyFreeRegion, "AnyFreeRegion", "AnyFreeRegion"},
};
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::FreeRegions>>
EnumMembersFor(ScanFilterEnums::FreeRegions) noexcept {
  return kFreeRegionsMembers;
}
// "AM" is the start of both "AMI" and "AME" and is also contained in "!AM". A search has to
// compare whole tokens or try the longer ones first, or the text "AMI" would be taken for On with
// an "I" left over.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::AccurateMassTypes>
    kAccurateMassTypesMembers[] = {
        {ScanFilterEnums::AccurateMassTypes::Off, "Off", "!AM"},
        {ScanFilterEnums::AccurateMassTypes::On, "On", "AM"},
        {ScanFilterEnums::AccurateMassTypes::Internal, "Internal", "AMI"},
        {ScanFilterEnums::AccurateMassTypes::External, "External", "AME"},
        {ScanFilterEnums::AccurateMassTypes::AcceptAnyAccurateMass, "AcceptAnyAccurateMass",
         "AnyAccurateMass"},
};
constexpr std::span<
    const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::AccurateMassTypes>>
EnumMembersFor(ScanFilterEnums::AccurateMassTypes) noexcept {
  return kAccurateMassTypesMembers;
}
// The "!" belongs to value 2 here, since Any takes 1. In OnOffTypes the same sign belongs to 1 and
// in OffOnTypes to 0, so the sign alone does not tell which number is meant.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::DetectorType>
    kDetectorTypeMembers[] = {
        {ScanFilterEnums::DetectorType::IsValid, "IsValid", ""},
        {ScanFilterEnums::DetectorType::Any, "Any", "AnyDector"},
        {ScanFilterEnums::DetectorType::IsInValid, "IsInValid", "!"},
};
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::DetectorType>>
EnumMembersFor(ScanFilterEnums::DetectorType) noexcept {
  return kDetectorTypeMembers;
}
// No member has a description, so this table serves to find a name for a value or a value for a
// name. It offers no filter token.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::VoltageTypes>
    kVoltageTypesMembers[] = {
        {ScanFilterEnums::VoltageTypes::NoValue, "NoValue", std::nullopt},
        {ScanFilterEnums::VoltageTypes::SingleValue, "SingleValue", std::nullopt},
        {ScanFilterEnums::VoltageTypes::Ramp, "Ramp", std::nullopt},
        {ScanFilterEnums::VoltageTypes::SIM, "SIM", std::nullopt},
        {ScanFilterEnums::VoltageTypes::Any, "Any", std::nullopt},
};
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::VoltageTypes>>
EnumMembersFor(ScanFilterEnums::VoltageTypes) noexcept {
  return kVoltageTypesMembers;
}
// These modes have no tokens of their own. The way to one leads through FromScanEventAccurateMass
// and the table of AccurateMassTypes: Internal (0) becomes 2, and the row for 2 has "AMI".
inline constexpr VelmorPexton::Corvane::Data::EnumMember<
    ScanFilterEnums::ScanEventAccurateMassTypes>
    kScanEventAccurateMassTypesMembers[] = {
        {ScanFilterEnums::ScanEventAccurateMassTypes::Internal, "Internal", std::nullopt},
        {ScanFilterEnums::ScanEventAccurateMassTypes::External, "External", std::nullopt},
        {ScanFilterEnums::ScanEventAccurateMassTypes::Off, "Off", std::nullopt},
        {ScanFilterEnums::ScanEventAccurateMassTypes::Any, "Any", std::nullopt},
};
constexpr std::span<
    const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::ScanEventAccurateMassTypes>>
EnumMembersFor(ScanFilterEnums::ScanEventAccurateMassTypes) noexcept {
  return kScanEventAccurateMassTypesMembers;
}
// Names only, without tokens. The three names are long and spelled out in full, so a lookup by
// name needs the whole member name and not a short form.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::SourceCIDValidTypes>
    kSourceCIDValidTypesMembers[] = {
        {ScanFilterEnums::SourceCIDValidTypes::SourceCIDEnergyValid, "SourceCIDEnergyValid",
         std::nullopt},
        {ScanFilterEnums::SourceCIDValidTypes::AcceptAnySourceCIDEnergy, "AcceptAnySourceCIDEnergy",
         std::nullopt},
        {ScanFilterEnums::SourceCIDValidTypes::CompensationVoltageEnergyValid,
         "CompensationVoltageEnergyValid", std::nullopt},
};
constexpr std::span<
    const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::SourceCIDValidTypes>>
EnumMembersFor(ScanFilterEnums::SourceCIDValidTypes) noexcept {
  return kSourceCIDValidTypesMembers;
}
// The accepting state has "Any" in its name but no description. The rule that recognises open
// states by their description does not reach it, so compare the value with AcceptAnySourceCIDLow.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::FilterSourceLowVal>
    kFilterSourceLowValMembers[] = {
        {ScanFilterEnums::FilterSourceLowVal::SourceCIDLow, "SourceCIDLow", std::nullopt},
        {ScanFilterEnums::FilterSourceLowVal::AcceptAnySourceCIDLow, "AcceptAnySourceCIDLow",
         std::nullopt},
};
constexpr std::span<
    const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::FilterSourceLowVal>>
EnumMembersFor(ScanFilterEnums::FilterSourceLowVal) noexcept {
  return kFilterSourceLowValMembers;
}
// Kept apart from the low table because the overload is picked by enum type: a value of 1 gives
// "AcceptAnySourceCIDHigh" here and "AcceptAnySourceCIDLow" there.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::FilterSourceHighVal>
    kFilterSourceHighValMembers[] = {
        {ScanFilterEnums::FilterSourceHighVal::SourceCIDHigh, "SourceCIDHigh", std::nullopt},
        {ScanFilterEnums::FilterSourceHighVal::AcceptAnySourceCIDHigh, "AcceptAnySourceCIDHigh",
         std::nullopt},
};
constexpr std::span<
    const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::FilterSourceHighVal>>
EnumMembersFor(ScanFilterEnums::FilterSourceHighVal) noexcept {
  return kFilterSourceHighValMembers;
}
// The position of a row equals its value, 0 and 1. As there are no descriptions, a caller that
// wants text to show has to fall back on the name.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::SegmentScanEventType>
    kSegmentScanEventTypeMembers[] = {
        {ScanFilterEnums::SegmentScanEventType::SegmentScanEventSet, "SegmentScanEventSet",
         std::nullopt},
        {ScanFilterEnums::SegmentScanEventType::AcceptAnySegmentScanEvent,
         "AcceptAnySegmentScanEvent", std::nullopt},
};
constexpr std::span<
    const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::SegmentScanEventType>>
EnumMembersFor(ScanFilterEnums::SegmentScanEventType) noexcept {
  return kSegmentScanEventTypeMembers;
}
// "IsValid" and "Any" also occur as names in the DetectorType table, with the same numbers but
// with descriptions there. A name is therefore unique only within its own enum.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::PrecursorEnergy>
    kPrecursorEnergyMembers[] = {
        {ScanFilterEnums::PrecursorEnergy::IsValid, "IsValid", std::nullopt},
        {ScanFilterEnums::PrecursorEnergy::Any, "Any", std::nullopt},
};
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::PrecursorEnergy>>
EnumMembersFor(ScanFilterEnums::PrecursorEnergy) noexcept {
  return kPrecursorEnergyMembers;
}
// Both rows lack a description, so a test for a missing description does not tell the set state
// from the open one. Use the value.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::SIMSourceCIDEnergy>
    kSIMSourceCIDEnergyMembers[] = {
        {ScanFilterEnums::SIMSourceCIDEnergy::SIMSourceCIDEnergySet, "SIMSourceCIDEnergySet",
         std::nullopt},
        {ScanFilterEnums::SIMSourceCIDEnergy::AcceptAnySIMSourceCIDEnergy,
         "AcceptAnySIMSourceCIDEnergy", std::nullopt},
};
constexpr std::span<
    const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::SIMSourceCIDEnergy>>
EnumMembersFor(ScanFilterEnums::SIMSourceCIDEnergy) noexcept {
  return kSIMSourceCIDEnergyMembers;
}
// Pairs with the SIMSourceCIDEnergy table above. The names differ only in the middle part, so take
// care to change the right one of the two.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<
    ScanFilterEnums::SIMCompensationVoltageEnergy>
    kSIMCompensationVoltageEnergyMembers[] = {
        {ScanFilterEnums::SIMCompensationVoltageEnergy::SIMCompensationVoltageEnergySet,
         "SIMCompensationVoltageEnergySet", std::nullopt},
        {ScanFilterEnums::SIMCompensationVoltageEnergy::AcceptAnySIMCompensationVoltageEnergy,
         "AcceptAnySIMCompensationVoltageEnergy", std::nullopt},
};
constexpr std::span<
    const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::SIMCompensationVoltageEnergy>>
EnumMembersFor(ScanFilterEnums::SIMCompensationVoltageEnergy) noexcept {
  return kSIMCompensationVoltageEnergyMembers;
}
// The name "SID" here is for a kind of SIM energy and has no description, so the table must not be
// used as a source of filter text.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::SIMenergyType>
    kSIMenergyTypeMembers[] = {
        {ScanFilterEnums::SIMenergyType::SID, "SID", std::nullopt},
        {ScanFilterEnums::SIMenergyType::Cv, "Cv", std::nullopt},
};
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::SIMenergyType>>
EnumMembersFor(ScanFilterEnums::SIMenergyType) noexcept {
  return kSIMenergyTypeMembers;
}
// Gives the parser states readable names, for instance for a message. None of them stands for a
// part of a filter, which fits with there being no descriptions.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::FilterStringParseState>
    kFilterStringParseStateMembers[] = {
        {ScanFilterEnums::FilterStringParseState::Incomplete, "Incomplete", std::nullopt},
        {ScanFilterEnums::FilterStringParseState::Good, "Good", std::nullopt},
        {ScanFilterEnums::FilterStringParseState::Bad, "Bad", std::nullopt},
        {ScanFilterEnums::FilterStringParseState::Next, "Next", std::nullopt},
};
constexpr std::span<
    const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::FilterStringParseState>>
EnumMembersFor(ScanFilterEnums::FilterStringParseState) noexcept {
  return kFilterStringParseStateMembers;
}
// Whole tokens have to be compared: "CI" is contained in "APCI", and "NSI" in "cNSI". The small
// "c" is part of the token and separates CardNanoSprayIonization from Nanospray. The rows run from
// 0 to 22 without a gap, so position and value agree, and IonModeBeyondKnown is the row without a
// description.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::IonizationModes>
    kIonizationModesMembers[] = {
        {ScanFilterEnums::IonizationModes::ElectronImpact, "ElectronImpact", "EI"},
        {ScanFilterEnums::IonizationModes::ChemicalIonization, "ChemicalIonization", "CI"},
        {ScanFilterEnums::IonizationModes::FastAtomBombardment, "FastAtomBombardment", "FAB"},
        {ScanFilterEnums::IonizationModes::Electrospray, "Electrospray", "ESI"},
        {ScanFilterEnums::IonizationModes::AtmosphericPressureChemicalIonization,
         "AtmosphericPressureChemicalIonization", "APCI"},
        {ScanFilterEnums::IonizationModes::Nanospray, "Nanospray", "NSI"},
        {ScanFilterEnums::IonizationModes::Thermospray, "Thermospray", "TSP"},
        {ScanFilterEnums::IonizationModes::FieldDesorption, "FieldDesorption", "FD"},
        {ScanFilterEnums::IonizationModes::MatrixAssistedLaserDesorptionIonization,
         "MatrixAssistedLaserDesorptionIonization", "MALDI"},
        {ScanFilterEnums::IonizationModes::GlowDischarge, "GlowDischarge", "GD"},
        {ScanFilterEnums::IonizationModes::AcceptAnyIonizationMode, "AcceptAnyIonizationMode", ""},
        {ScanFilterEnums::IonizationModes::PaperSprayIonization, "PaperSprayIonization", "PSI"},
        {ScanFilterEnums::IonizationModes::CardNanoSprayIonization, "CardNanoSprayIonization",
         "cNSI"},
        {ScanFilterEnums::IonizationModes::IM1, "IM1", "IM1"},
        {ScanFilterEnums::IonizationModes::IM2, "IM2", "IM2"},
        {ScanFilterEnums::IonizationModes::IM3, "IM3", "IM3"},
        {ScanFilterEnums::IonizationModes::IM4, "IM4", "IM4"},
        {ScanFilterEnums::IonizationModes::IM5, "IM5", "IM5"},
        {ScanFilterEnums::IonizationModes::IM6, "IM6", "IM6"},
        {ScanFilterEnums::IonizationModes::IM7, "IM7", "IM7"},
        {ScanFilterEnums::IonizationModes::IM8, "IM8", "IM8"},
        {ScanFilterEnums::IonizationModes::IM9, "IM9", "IM9"},
        {ScanFilterEnums::IonizationModes::IonModeBeyondKnown, "IonModeBeyondKnown", std::nullopt},
};
// Code that goes through this span also meets the open mode at index 10 and IonModeBeyondKnown at
// index 22, so a list of real modes has to leave both out.
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::IonizationModes>>
EnumMembersFor(ScanFilterEnums::IonizationModes) noexcept {
  return kIonizationModesMembers;
}
// The rows run from -3 to 100 without a gap, 104 in all, so the index is the value plus 3: MS2 is
// at 5 and MS100 at 103. A row left out or put in the wrong place would not be reported by the
// compiler. No row has a description, because the order tokens are kept with the parser.
inline constexpr VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::MSOrderTypes>
    kMSOrderTypesMembers[] = {
        {ScanFilterEnums::MSOrderTypes::NeutralGain, "NeutralGain", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::NeutralLoss, "NeutralLoss", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::ParentScan, "ParentScan", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::AcceptAnyMSorder, "AcceptAnyMSorder", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS, "MS", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS2, "MS2", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS3, "MS3", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS4, "MS4", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS5, "MS5", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS6, "MS6", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS7, "MS7", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS8, "MS8", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS9, "MS9", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS10, "MS10", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS11, "MS11", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS12, "MS12", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS13, "MS13", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS14, "MS14", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS15, "MS15", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS16, "MS16", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS17, "MS17", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS18, "MS18", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS19, "MS19", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS20, "MS20", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS21, "MS21", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS22, "MS22", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS23, "MS23", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS24, "MS24", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS25, "MS25", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS26, "MS26", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS27, "MS27", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS28, "MS28", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS29, "MS29", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS30, "MS30", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS31, "MS31", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS32, "MS32", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS33, "MS33", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS34, "MS34", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS35, "MS35", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS36, "MS36", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS37, "MS37", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS38, "MS38", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS39, "MS39", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS40, "MS40", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS41, "MS41", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS42, "MS42", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS43, "MS43", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS44, "MS44", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS45, "MS45", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS46, "MS46", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS47, "MS47", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS48, "MS48", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS49, "MS49", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS50, "MS50", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS51, "MS51", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS52, "MS52", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS53, "MS53", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS54, "MS54", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS55, "MS55", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS56, "MS56", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS57, "MS57", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS58, "MS58", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS59, "MS59", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS60, "MS60", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS61, "MS61", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS62, "MS62", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS63, "MS63", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS64, "MS64", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS65, "MS65", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS66, "MS66", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS67, "MS67", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS68, "MS68", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS69, "MS69", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS70, "MS70", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS71, "MS71", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS72, "MS72", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS73, "MS73", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS74, "MS74", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS75, "MS75", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS76, "MS76", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS77, "MS77", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS78, "MS78", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS79, "MS79", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS80, "MS80", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS81, "MS81", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS82, "MS82", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS83, "MS83", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS84, "MS84", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS85, "MS85", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS86, "MS86", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS87, "MS87", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS88, "MS88", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS89, "MS89", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS90, "MS90", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS91, "MS91", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS92, "MS92", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS93, "MS93", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS94, "MS94", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS95, "MS95", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS96, "MS96", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS97, "MS97", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS98, "MS98", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS99, "MS99", std::nullopt},
        {ScanFilterEnums::MSOrderTypes::MS100, "MS100", std::nullopt},
};
// A caller that searches this span for an order outside -3 to 100 finds no row and has to deal
// with that case itself.
constexpr std::span<const VelmorPexton::Corvane::Data::EnumMember<ScanFilterEnums::MSOrderTypes>>
EnumMembersFor(ScanFilterEnums::MSOrderTypes) noexcept {
  return kMSOrderTypesMembers;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Constants
