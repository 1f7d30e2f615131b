/*
 * Holds the bits, masks, scale factors and limits that describe how packet words and bytes are
 * packed. The flag groups each belong to one layout, and the same property sits on different bits
 * from group to group, so masks of two groups must not be mixed. Combined masks repeat the sum of
 * their single bits as a plain number, so a changed bit has to be changed in both places.
 */
#pragma once
// The flag and mask constants of every packet layout.
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets::PacketConstants {

// Label flags (packet LabelPeak::Flags).
inline constexpr std::uint8_t LabelFragmentedMask = 1;
inline constexpr std::uint8_t LabelMergedMask = 2;
inline constexpr std::uint8_t LabelReferenceMask = 4;
inline constexpr std::uint8_t LabelExceptionMask = 8;
inline constexpr std::uint8_t LabelModifiedMask = 16;
inline constexpr std::uint8_t LabelSaturatedMask = 32;
// Reference (4) plus exception (8), so that one test finds either.
inline constexpr std::uint8_t LabelRefOrExcMask = 12;

// Advanced feature word.
inline constexpr std::uint32_t CIndexMask = 0x3FFFF;
// These five flags run in the reverse order of the label flags: fragmented is bit 0 there and bit
// 23 here, modified is bit 4 there and bit 19 here. One shift therefore cannot turn one set into
// the other.
inline constexpr std::uint32_t ModifiedMask = 0x80000;
inline constexpr std::uint32_t ExceptionMask = 0x100000;
inline constexpr std::uint32_t ReferenceMask = 0x200000;
inline constexpr std::uint32_t MergedMask = 0x400000;
inline constexpr std::uint32_t FragmentedMask = 0x800000;
inline constexpr std::uint32_t AnyFlagMask = 0xF80000;
inline constexpr std::uint32_t ChargeStateMask = 0xFF000000;

// Advanced default word.
inline constexpr std::uint32_t ChargeLabelInvalid = 1;
inline constexpr std::uint32_t ReferenceLabelInvalid = 2;
inline constexpr std::uint32_t MergedLabelInvalid = 4;
inline constexpr std::uint32_t FragmentedLabelInvalid = 8;
inline constexpr std::uint32_t ExceptionLabelInvalid = 16;
inline constexpr std::uint32_t ModifiedLabelInvalid = 32;
inline constexpr std::uint32_t ReservedMask = 64;
inline constexpr std::uint32_t ProfSubsegOffsetMask = 128;
inline constexpr std::uint32_t TreatModifiedAsSaturated = 256;
inline constexpr std::uint32_t HmaCentroidsMask = 0x10000;
inline constexpr std::uint32_t LabelBitsValidCheck = 0x20000;

// Profile words.
inline constexpr std::uint32_t SampleFlag = 0x80000000u;
inline constexpr std::uint32_t Fm3Typ = SampleFlag;
inline constexpr std::uint32_t SatFlag = 0x40000000u;
// Two bits select the factor: (w >> 28) & 3 gives 0 to 3, for 1, 8, 64 and 512.
inline constexpr std::uint32_t ScaleMask = 0x30000000u;
inline constexpr std::uint32_t ScaleMult1 = 0;
inline constexpr std::uint32_t ScaleMult8 = 0x10000000u;
inline constexpr std::uint32_t ScaleMult64 = 0x20000000u;
inline constexpr std::uint32_t ScaleMult512 = 0x30000000u;
inline constexpr std::uint32_t SampleMask = 0x0FFFFFFFu;
inline constexpr std::uint32_t Fm3Int = SampleMask;
inline constexpr std::uint8_t ScaleFlag = 128;

// High-resolution record flags.
inline constexpr std::uint8_t Pmsatp = 1;
inline constexpr std::uint8_t Pmfrag = 2;
inline constexpr std::uint8_t Pmmerg = 4;
inline constexpr std::uint8_t Pmmath = 8;
inline constexpr std::uint8_t Pmdref = 16;
inline constexpr std::uint8_t Pmdexc = 32;
inline constexpr std::uint8_t AllSupportedPacketFlags = 63;
inline constexpr std::uint8_t Pmnoca = 64;
inline constexpr std::uint8_t Pmnegi = 128;

// Second low-resolution layout.
inline constexpr std::uint8_t Lr2Saturation = 128;
inline constexpr std::uint8_t Lr2Fragment = 64;
inline constexpr std::uint8_t Lr2Merge = 32;
inline constexpr std::uint8_t AnyLr2Flag = 224;
inline constexpr std::uint8_t Lr2EndOfData = 16;
inline constexpr std::uint8_t Lr2ScaleBit2 = 4;
inline constexpr std::uint8_t Lr2ScaleBit1 = 2;
inline constexpr std::uint8_t Lr2ScaleBit0 = 1;
inline constexpr std::uint8_t Lr2ScaleMask = 7;
// The factors are powers of eight, Lr2Mult5 being 8^5 = 32768, and there are as many as the
// three-bit scale mask has values.
inline constexpr std::uint32_t Lr2Mult0 = 1;
inline constexpr std::uint32_t Lr2Mult1 = 8;
inline constexpr std::uint32_t Lr2Mult2 = 64;
inline constexpr std::uint32_t Lr2Mult3 = 512;
inline constexpr std::uint32_t Lr2Mult4 = 4096;
inline constexpr std::uint32_t Lr2Mult5 = 32768;
inline constexpr std::uint32_t Lr2Mult6 = 262144;
inline constexpr std::uint32_t Lr2Mult7 = 2097152;

// Fourth low-resolution layout.
inline constexpr std::uint8_t ZqtSatbit = 1;
inline constexpr std::uint8_t ZqtFragbit = 2;
inline constexpr std::uint8_t ZqtMergbit = 4;
inline constexpr std::uint8_t ZqtRefPk = 8;
inline constexpr std::uint8_t ZqtModbit = 64;
// 64 + 8 + 4 + 2 + 1. A byte with only 16, 32 or 128 set counts as unflagged.
inline constexpr std::uint8_t AnyZqtFlag = 79;

// Limits.
inline constexpr std::int32_t MaxZeroPackets = 8;
inline constexpr std::int32_t NumberOfMassCalibrationCoefficients = 4;
// PairsPacket looks for this in the low mass of the last index record, with a tolerance of 0.01.
inline constexpr float AppCreatedScan = -1.0f;

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets::PacketConstants
