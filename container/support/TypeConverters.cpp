/*
 * Translates stored codes into public enumerations and back, mostly through switches that match by
 * name, because the two sides need not share numbers. Scan modes are the exception: they are cast
 * by number after a range check. Most mappings send an unnamed value to a neutral default and
 * cannot throw, whereas the two unit conversions throw. Several mappings merge inputs, so going
 * there and back need not return the starting value. Peak flags are looked up in a table built
 * once.
 */
#include "container/support/TypeConverters.h"

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo {
namespace {

using Data::Business::DataUnits;
using Data::Business::Device;
using Data::FilterEnums::TriState;
using SFE = Facade::Constants::ScanFilterEnums;
using Facade::Constants::AbsorbanceUnits;
using Facade::Constants::VirtualDeviceTypes;

}  // namespace

// Codes without a case, StatusDevice among them, become Other. ToVirtualDeviceType turns Other
// into StatusDevice, so an unnamed code that goes there and back ends up as a status device.
Device TypeConverters::ToDevice(VirtualDeviceTypes type) noexcept {
  switch (type) {
    case VirtualDeviceTypes::MsDevice:
      return Device::MS;
    case VirtualDeviceTypes::MsAnalogDevice:
      return Device::MSAnalog;
    case VirtualDeviceTypes::AnalogDevice:
      return Device::Analog;
    case VirtualDeviceTypes::PdaDevice:
      return Device::Pda;
    case VirtualDeviceTypes::UvDevice:
      return Device::UV;
    default:
      return Device::Other;
  }
}

// Match by name and never cast: the numbers of UV and PDA differ between the enumerations, so a
// cast would exchange the two.
VirtualDeviceTypes TypeConverters::ToVirtualDeviceType(Device device) noexcept {
  switch (device) {
    case Device::MS:
      return VirtualDeviceTypes::MsDevice;
    case Device::MSAnalog:
      return VirtualDeviceTypes::MsAnalogDevice;
    case Device::Analog:
      return VirtualDeviceTypes::AnalogDevice;
    case Device::UV:
      return VirtualDeviceTypes::UvDevice;
    case Device::Pda:
      return VirtualDeviceTypes::PdaDevice;
    default:
      return VirtualDeviceTypes::StatusDevice;
  }
}

Data::FilterEnums::EventAccurateMass TypeConverters::ToEventAccurateMass(
    SFE::AccurateMassTypes value) noexcept {
  switch (value) {
    case SFE::AccurateMassTypes::Internal:
      return Data::FilterEnums::EventAccurateMass::Internal;
    case SFE::AccurateMassTypes::External:
      return Data::FilterEnums::EventAccurateMass::External;
    default:
      return Data::FilterEnums::EventAccurateMass::Off;
  }
}

// Not a full inverse of ToEventAccurateMass, since that method has already folded everything
// except Internal and External into Off.
SFE::ScanEventAccurateMassTypes TypeConverters::ToAccurateMass(
    Data::FilterEnums::EventAccurateMass value) noexcept {
  switch (value) {
    case Data::FilterEnums::EventAccurateMass::Internal:
      return SFE::ScanEventAccurateMassTypes::Internal;
    case Data::FilterEnums::EventAccurateMass::External:
      return SFE::ScanEventAccurateMassTypes::External;
    default:
      return SFE::ScanEventAccurateMassTypes::Off;
  }
}

// Builds the table by testing each index bit by bit. Index 5 is binary 000101, so bits 0 and 2 are
// set and the entry is Fragmented combined with Reference. Index 0 keeps None. The order of
// kBitOptions is the meaning of the bits, so moving an entry changes how stored flags are read.
std::array<Data::PeakOptions, 64> TypeConverters::MakeFlagsTable() noexcept {
  // Label flag bit i of a packet means the option at position i.
  constexpr Data::PeakOptions kBitOptions[6] = {
      Data::PeakOptions::Fragmented, Data::PeakOptions::Merged,   Data::PeakOptions::Reference,
      Data::PeakOptions::Exception,  Data::PeakOptions::Modified, Data::PeakOptions::Saturated,
  };
  std::array<Data::PeakOptions, 64> table{};
  for (unsigned i = 0; i < table.size(); ++i) {
    Data::PeakOptions options = Data::PeakOptions::None;
    for (unsigned bit = 0; bit < 6; ++bit) {
      if ((i & (1u << bit)) != 0) options |= kBitOptions[bit];
    }
    table[i] = options;
  }
  return table;
}

const std::array<Data::PeakOptions, 64>& TypeConverters::FlagConvert() noexcept {
  // Built on the first call; the language makes this initialization happen once even when several
  // threads arrive together.
  static const std::array<Data::PeakOptions, 64> table = MakeFlagsTable();
  return table;
}

Data::PeakOptions TypeConverters::ToPeakOptions(std::uint8_t labelFlags) noexcept {
  // The mask keeps the index within 0 to 63, the size of the table. A flag byte of 0xC1 becomes 1
  // and gives Fragmented alone.
  return FlagConvert()[labelFlags & 0x3Fu];
}

// A value that is neither No nor Yes becomes Any, so an unexpected stored code places no
// restriction.
TriState TypeConverters::ToTriState(SFE::IsDependent value) noexcept {
  switch (value) {
    case SFE::IsDependent::No:
      return TriState::Off;
    case SFE::IsDependent::Yes:
      return TriState::On;
    default:
      return TriState::Any;
  }
}

// This overload and the next handle two distinct stored types that name the same three states.
// Each is matched by name, so neither depends on how its type numbers them.
TriState TypeConverters::ToTriState(SFE::OnAnyOffTypes value) noexcept {
  switch (value) {
    case SFE::OnAnyOffTypes::On:
      return TriState::On;
    case SFE::OnAnyOffTypes::Off:
      return TriState::Off;
    default:
      return TriState::Any;
  }
}

TriState TypeConverters::ToTriState(SFE::OffOnTypes value) noexcept {
  switch (value) {
    case SFE::OffOnTypes::Off:
      return TriState::Off;
    case SFE::OffOnTypes::On:
      return TriState::On;
    default:
      return TriState::Any;
  }
}

// Use this or ToOnAnyOffType according to the stored type that the target field has; a value other
// than On or Off becomes Any in both.
SFE::OffOnTypes TypeConverters::ToOffOnType(TriState value) noexcept {
  switch (value) {
    case TriState::On:
      return SFE::OffOnTypes::On;
    case TriState::Off:
      return SFE::OffOnTypes::Off;
    default:
      return SFE::OffOnTypes::Any;
  }
}

SFE::OnAnyOffTypes TypeConverters::ToOnAnyOffType(TriState value) noexcept {
  switch (value) {
    case TriState::On:
      return SFE::OnAnyOffTypes::On;
    case TriState::Off:
      return SFE::OnAnyOffTypes::Off;
    default:
      return SFE::OnAnyOffTypes::Any;
  }
}

// The stored IsInValid corresponds to the public NotValid; the overload below maps the same pairs
// the other way.
Data::FilterEnums::DetectorType TypeConverters::ToDetectorType(SFE::DetectorType value) noexcept {
  switch (value) {
    case SFE::DetectorType::IsValid:
      return Data::FilterEnums::DetectorType::Valid;
    case SFE::DetectorType::IsInValid:
      return Data::FilterEnums::DetectorType::NotValid;
    default:
      return Data::FilterEnums::DetectorType::Any;
  }
}

SFE::DetectorType TypeConverters::ToDetectorType(Data::FilterEnums::DetectorType value) noexcept {
  switch (value) {
    case Data::FilterEnums::DetectorType::Valid:
      return SFE::DetectorType::IsValid;
    case Data::FilterEnums::DetectorType::NotValid:
      return SFE::DetectorType::IsInValid;
    default:
      return SFE::DetectorType::Any;
  }
}

namespace {

// Scan modes whose number is the same in the stored and the public numbering.
bool IsNamedScanMode(std::int32_t code) {
  // Code 5, codes from 8 up and negative codes are refused, and both callers then answer Any.
  return (code >= 0 && code <= 4) || code == 6 || code == 7;
}

}  // namespace

Data::FilterEnums::ScanModeType TypeConverters::ToScanModeType(SFE::ScanTypes value) noexcept {
  const auto code = static_cast<std::int32_t>(value);
  // The cast is right only while both enumerations give these codes the same number. A new scan
  // mode has to be admitted by IsNamedScanMode as well, or it comes out as Any.
  return IsNamedScanMode(code) ? static_cast<Data::FilterEnums::ScanModeType>(code)
                               : Data::FilterEnums::ScanModeType::Any;
}

SFE::ScanTypes TypeConverters::ToScanType(Data::FilterEnums::ScanModeType value) noexcept {
  const auto code = static_cast<std::int32_t>(value);
  return IsNamedScanMode(code) ? static_cast<SFE::ScanTypes>(code) : SFE::ScanTypes::Any;
}

// Two stored kinds of energy merge into one public value, so the result no longer tells which of
// them was stored.
Data::FilterEnums::SourceFragmentationInfoValidType
TypeConverters::ToSourceFragmentationInfoValidType(SFE::SourceCIDValidTypes value) noexcept {
  switch (value) {
    case SFE::SourceCIDValidTypes::SourceCIDEnergyValid:
    case SFE::SourceCIDValidTypes::CompensationVoltageEnergyValid:
      return Data::FilterEnums::SourceFragmentationInfoValidType::Energy;
    default:
      return Data::FilterEnums::SourceFragmentationInfoValidType::Any;
  }
}

// Unknown, OtherAu and None all become None, and ToAbsorbanceUnits turns that back into the stored
// None only. The remaining six units survive the way there and back. MilliUnits, MicroUnits and
// OtherUnits stand for voltages here.
DataUnits TypeConverters::ToDataUnits(AbsorbanceUnits value) {
  switch (value) {
    case AbsorbanceUnits::Unknown:
    case AbsorbanceUnits::OtherAu:
    case AbsorbanceUnits::None:
      return DataUnits::None;
    case AbsorbanceUnits::Au:
      return DataUnits::AbsorbanceUnits;
    case AbsorbanceUnits::MilliAu:
      return DataUnits::MilliAbsorbanceUnits;
    case AbsorbanceUnits::MicroAu:
      return DataUnits::MicroAbsorbanceUnits;
    case AbsorbanceUnits::MilliUnits:
      return DataUnits::MilliVolts;
    case AbsorbanceUnits::MicroUnits:
      return DataUnits::MicroVolts;
    case AbsorbanceUnits::OtherUnits:
      return DataUnits::Volts;
  }
  // Reached by a number that matches no enumerator, which is possible when the value was cast from
  // a stored code.
  throw Data::ArgumentOutOfRangeException("value");
}

AbsorbanceUnits TypeConverters::ToAbsorbanceUnits(DataUnits value) {
  switch (value) {
    case DataUnits::None:
      return AbsorbanceUnits::None;
    case DataUnits::AbsorbanceUnits:
      return AbsorbanceUnits::Au;
    case DataUnits::MilliAbsorbanceUnits:
      return AbsorbanceUnits::MilliAu;
    case DataUnits::MicroAbsorbanceUnits:
      return AbsorbanceUnits::MicroAu;
    case DataUnits::Volts:
      return AbsorbanceUnits::OtherUnits;
    case DataUnits::MilliVolts:
      return AbsorbanceUnits::MilliUnits;
    case DataUnits::MicroVolts:
      return AbsorbanceUnits::MicroUnits;
  }
  throw Data::ArgumentOutOfRangeException("value");
}

std::int64_t TypeConverters::DateTimeToFileTime(const Platform::LocalDateTime& value) noexcept {
  // Zero is also what a failed conversion gives, so a caller cannot tell the two apart from the
  // result.
  return Platform::ToFileTime(value).value_or(0);
}

Data::Business::IntegratorEvent TypeConverters::ConvertIntegratorEvent(
    const FileIoStructs::PirnelEvent& stored) noexcept {
  Data::Business::IntegratorEvent event;
  // Kind and opcode are cast by number without a range check, so an unknown number passes through
  // unchanged.
  event.SetKind(static_cast<Data::Business::EventKind>(stored.Kind));
  event.SetTime(stored.Time);
  event.SetValue1(stored.Value1);
  event.SetValue2(stored.Value2);
  // A stored 23 becomes 3 and a stored 21 becomes 1, while 20 itself is not above the limit and
  // stays 20.
  event.SetOpcode(static_cast<Data::Business::EventCode>(stored.OPCode > 20 ? stored.OPCode - 20 : stored.OPCode));
  return event;
}

}  // namespace VelmorPexton::Corvane::Mirevo
