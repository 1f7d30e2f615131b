/*
 * Numbers the ionization modes and pairs each with its name in a constant table. EnumMembersFor
 * hands that table out by enum type, so generic code can list the members without naming the
 * table. Nothing ties enum and table together, so a new mode needs a line in both.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data::FilterEnums {

// Ionization technique of a scan. Any is 10; the members after it are real techniques.
enum class IonizationModeType : std::int32_t {
  // Zero is a real technique, so a zero-initialised value reads as ElectronImpact and not as Any.
  ElectronImpact = 0,
  ChemicalIonization = 1,
  FastAtomBombardment = 2,
  ElectroSpray = 3,
  AtmosphericPressureChemicalIonization = 4,
  NanoSpray = 5,
  ThermoSpray = 6,
  FieldDesorption = 7,
  MatrixAssistedLaserDesorptionIonization = 8,
  GlowDischarge = 9,
  // Any lies inside the range, so a test such as value < Any would leave out 11 to 22.
  Any = 10,
  PaperSprayIonization = 11,
  CardNanoSprayIonization = 12,
  // Numbered mode n has the value 12 + n, so IonizationMode9 is 21.
  IonizationMode1 = 13,
  IonizationMode2 = 14,
  IonizationMode3 = 15,
  IonizationMode4 = 16,
  IonizationMode5 = 17,
  IonizationMode6 = 18,
  IonizationMode7 = 19,
  IonizationMode8 = 20,
  IonizationMode9 = 21,
  IonModeBeyondKnown = 22,
};

// The third field holds a second, short text where a member has one, such as "PSI" for
// PaperSprayIonization.
inline constexpr EnumMember<IonizationModeType> kIonizationModeTypeMembers[] = {
    {IonizationModeType::ElectronImpact, "ElectronImpact", std::nullopt},
    {IonizationModeType::ChemicalIonization, "ChemicalIonization", std::nullopt},
    {IonizationModeType::FastAtomBombardment, "FastAtomBombardment", std::nullopt},
    {IonizationModeType::ElectroSpray, "ElectroSpray", std::nullopt},
    {IonizationModeType::AtmosphericPressureChemicalIonization,
     "AtmosphericPressureChemicalIonization", std::nullopt},
    {IonizationModeType::NanoSpray, "NanoSpray", std::nullopt},
    {IonizationModeType::ThermoSpray, "ThermoSpray", std::nullopt},
    {IonizationModeType::FieldDesorption, "FieldDesorption", std::nullopt},
    {IonizationModeType::MatrixAssistedLaserDesorptionIonization,
     "MatrixAssistedLaserDesorptionIonization", std::nullopt},
    {IonizationModeType::GlowDischarge, "GlowDischarge", std::nullopt},
    {IonizationModeType::Any, "Any", std::nullopt},
    {IonizationModeType::PaperSprayIonization, "PaperSprayIonization", "PSI"},
    {IonizationModeType::CardNanoSprayIonization, "CardNanoSprayIonization", "cNSI"},
    {IonizationModeType::IonizationMode1, "IonizationMode1", "IM1"},
    {IonizationModeType::IonizationMode2, "IonizationMode2", "IM2"},
    {IonizationModeType::IonizationMode3, "IonizationMode3", "IM3"},
    {IonizationModeType::IonizationMode4, "IonizationMode4", "IM4"},
    {IonizationModeType::IonizationMode5, "IonizationMode5", "IM5"},
    {IonizationModeType::IonizationMode6, "IonizationMode6", "IM6"},
    {IonizationModeType::IonizationMode7, "IonizationMode7", "IM7"},
    {IonizationModeType::IonizationMode8, "IonizationMode8", "IM8"},
    {IonizationModeType::IonizationMode9, "IonizationMode9", "IM9"},
    {IonizationModeType::IonModeBeyondKnown, "IonModeBeyondKnown", std::nullopt},
};
// The argument's value is never read; its type alone picks the overload, which argument-dependent
// lookup finds because it shares the enum's namespace.
constexpr std::span<const EnumMember<IonizationModeType>> EnumMembersFor(
    IonizationModeType) noexcept {
  return kIonizationModeTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data::FilterEnums
