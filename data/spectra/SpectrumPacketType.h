/*
 * Defines the numeric codes for packet layouts and a constant table that ties each code to its
 * name. The codes are matched against stored data, so existing numbers must not change.
 * EnumMembersFor gives generic enum code access to the table through overload resolution on the
 * enum type.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "data/core/EnumMembers.h"

namespace VelmorPexton::Corvane::Data {

// Code of the packet layout a scan is stored in (the low 16 bits of a scan's packet-type word).
enum class SpectrumPacketType : std::int32_t {
  // Being negative, it cannot result from masking a word to its low 16 bits, which gives 0 to
  // 65535.
  NoPacketType = -1,
  ProfileSpectrum = 0,
  LowResolutionSpectrum = 1,
  HighResolutionSpectrum = 2,
  ProfileIndex = 3,
  CompressedAccurateSpectrum = 4,
  StandardAccurateSpectrum = 5,
  StandardUncalibratedSpectrum = 6,
  AccurateMassProfileSpectrum = 7,
  PdaUvDiscreteChannel = 8,
  PdaUvDiscreteChannelIndex = 9,
  PdaUvScannedSpectrum = 10,
  PdaUvScannedSpectrumIndex = 11,
  UvChannel = 12,
  MassSpecAnalog = 13,
  // Layouts with Profile in their name are scattered over 0, 3, 7, 14, 16, 19, 21, 22 and 23, so a
  // simple range test on the code cannot pick them out.
  ProfileSpectrumType2 = 14,
  LowResolutionSpectrumType2 = 15,
  ProfileSpectrumType3 = 16,
  LowResolutionSpectrumType3 = 17,
  LinearTrapCentroid = 18,
  LinearTrapProfile = 19,
  FtCentroid = 20,
  // For example, the packet-type word 0x00120015 masked with 0xFFFF leaves 0x15, which is 21 and
  // selects this layout.
  FtProfile = 21,
  HighResolutionCompressedProfile = 22,
  LowResolutionCompressedProfile = 23,
  LowResolutionSpectrumType4 = 24,
  // The codes run without gaps from -1 to this value. A cast from a larger number compiles but
  // matches no enumerator.
  InvalidPacket = 25,
};

// Lists the enumerators in numeric order, so an entry's index is its code plus one. A new
// enumerator needs a row here too, as nothing ties the table to the enum at compile time.
inline constexpr EnumMember<SpectrumPacketType> kSpectrumPacketTypeMembers[] = {
    {SpectrumPacketType::NoPacketType, "NoPacketType", std::nullopt},
    {SpectrumPacketType::ProfileSpectrum, "ProfileSpectrum", std::nullopt},
    {SpectrumPacketType::LowResolutionSpectrum, "LowResolutionSpectrum", std::nullopt},
    {SpectrumPacketType::HighResolutionSpectrum, "HighResolutionSpectrum", std::nullopt},
    {SpectrumPacketType::ProfileIndex, "ProfileIndex", std::nullopt},
    {SpectrumPacketType::CompressedAccurateSpectrum, "CompressedAccurateSpectrum", std::nullopt},
    {SpectrumPacketType::StandardAccurateSpectrum, "StandardAccurateSpectrum", std::nullopt},
    {SpectrumPacketType::StandardUncalibratedSpectrum, "StandardUncalibratedSpectrum", std::nullopt},
    {SpectrumPacketType::AccurateMassProfileSpectrum, "AccurateMassProfileSpectrum", std::nullopt},
    {SpectrumPacketType::PdaUvDiscreteChannel, "PdaUvDiscreteChannel", std::nullopt},
    {SpectrumPacketType::PdaUvDiscreteChannelIndex, "PdaUvDiscreteChannelIndex", std::nullopt},
    {SpectrumPacketType::PdaUvScannedSpectrum, "PdaUvScannedSpectrum", std::nullopt},
    {SpectrumPacketType::PdaUvScannedSpectrumIndex, "PdaUvScannedSpectrumIndex", std::nullopt},
    {SpectrumPacketType::UvChannel, "UvChannel", std::nullopt},
    {SpectrumPacketType::MassSpecAnalog, "MassSpecAnalog", std::nullopt},
    {SpectrumPacketType::ProfileSpectrumType2, "ProfileSpectrumType2", std::nullopt},
    {SpectrumPacketType::LowResolutionSpectrumType2, "LowResolutionSpectrumType2", std::nullopt},
    {SpectrumPacketType::ProfileSpectrumType3, "ProfileSpectrumType3", std::nullopt},
    {SpectrumPacketType::LowResolutionSpectrumType3, "LowResolutionSpectrumType3", std::nullopt},
    {SpectrumPacketType::LinearTrapCentroid, "LinearTrapCentroid", std::nullopt},
    {SpectrumPacketType::LinearTrapProfile, "LinearTrapProfile", std::nullopt},
    {SpectrumPacketType::FtCentroid, "FtCentroid", std::nullopt},
    {SpectrumPacketType::FtProfile, "FtProfile", std::nullopt},
    {SpectrumPacketType::HighResolutionCompressedProfile, "HighResolutionCompressedProfile", std::nullopt},
    {SpectrumPacketType::LowResolutionCompressedProfile, "LowResolutionCompressedProfile", std::nullopt},
    {SpectrumPacketType::LowResolutionSpectrumType4, "LowResolutionSpectrumType4", std::nullopt},
    {SpectrumPacketType::InvalidPacket, "InvalidPacket", std::nullopt},
};
// The argument's value is ignored; its type alone selects the overload. The span stays valid
// because the table has static storage.
constexpr std::span<const EnumMember<SpectrumPacketType>> EnumMembersFor(SpectrumPacketType) noexcept {
  return kSpectrumPacketTypeMembers;
}

}  // namespace VelmorPexton::Corvane::Data
