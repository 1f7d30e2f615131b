#pragma once
#include <array>
#include <cstdint>

#include "container/file/AbsorbanceUnits.h"
#include "container/file/VirtualDeviceTypes.h"
#include "container/records/PirnelEvent.h"
#include "data/settings/IntegratorEvent.h"
#include "data/spectra/DataUnits.h"
#include "data/events/DetectorType.h"
#include "data/reader/Device.h"
#include "data/events/EventAccurateMass.h"
#include "data/spectra/PeakOptions.h"
#include "data/events/ScanFilterEnums.h"
#include "data/events/ScanModeType.h"
#include "data/events/SourceFragmentationInfoValidType.h"
#include "data/events/TriState.h"
#include "platform/LocalDateTime.h"

namespace VelmorPexton::Corvane::Mirevo {

// Conversions between the codes of stored records and the public enumerations. Every
// input that a mapping does not name goes to the mapping's default; only the unit
// conversions refuse unknown codes.
class TypeConverters {
 public:
  using ScanFilterEnums = Facade::Constants::ScanFilterEnums;
  using VirtualDeviceTypes = Facade::Constants::VirtualDeviceTypes;
  using AbsorbanceUnits = Facade::Constants::AbsorbanceUnits;

  TypeConverters() = delete;

  // UV and PDA swap their numbers between the two enumerations; anything else is Other.
  static Data::Business::Device ToDevice(VirtualDeviceTypes type) noexcept;
  // A stored integrator event as a public one: opcodes above 20 are stored with 20 added.
  static Data::Business::IntegratorEvent ConvertIntegratorEvent(const FileIoStructs::PirnelEvent& stored) noexcept;
  // Anything other than a measuring device is a status device.
  static VirtualDeviceTypes ToVirtualDeviceType(Data::Business::Device device) noexcept;

  // Internal and External keep their meaning; everything else (On included) is Off.
  static Data::FilterEnums::EventAccurateMass ToEventAccurateMass(
      ScanFilterEnums::AccurateMassTypes value) noexcept;
  static ScanFilterEnums::ScanEventAccurateMassTypes ToAccurateMass(
      Data::FilterEnums::EventAccurateMass value) noexcept;

  // Peak options for each value of the low six label-flag bits.
  static const std::array<Data::PeakOptions, 64>& FlagConvert() noexcept;
  // The peak options of a stored label-peak flag byte; bits 6 and 7 carry no option.
  static Data::PeakOptions ToPeakOptions(std::uint8_t labelFlags) noexcept;

  static Data::FilterEnums::TriState ToTriState(ScanFilterEnums::IsDependent value) noexcept;
  static Data::FilterEnums::TriState ToTriState(ScanFilterEnums::OnAnyOffTypes value) noexcept;
  static Data::FilterEnums::TriState ToTriState(ScanFilterEnums::OffOnTypes value) noexcept;
  static ScanFilterEnums::OffOnTypes ToOffOnType(Data::FilterEnums::TriState value) noexcept;
  static ScanFilterEnums::OnAnyOffTypes ToOnAnyOffType(Data::FilterEnums::TriState value) noexcept;

  static Data::FilterEnums::DetectorType ToDetectorType(
      ScanFilterEnums::DetectorType value) noexcept;
  static ScanFilterEnums::DetectorType ToDetectorType(
      Data::FilterEnums::DetectorType value) noexcept;

  // Codes 0-4, 6 and 7 keep their number; anything else (NotSpecified included) is Any.
  static Data::FilterEnums::ScanModeType ToScanModeType(ScanFilterEnums::ScanTypes value) noexcept;
  static ScanFilterEnums::ScanTypes ToScanType(Data::FilterEnums::ScanModeType value) noexcept;

  // Source-fragmentation and compensation-voltage energies are both energies.
  static Data::FilterEnums::SourceFragmentationInfoValidType ToSourceFragmentationInfoValidType(
      ScanFilterEnums::SourceCIDValidTypes value) noexcept;

  // A code outside the table is an out-of-range error naming "value".
  static Data::Business::DataUnits ToDataUnits(AbsorbanceUnits value);
  static AbsorbanceUnits ToAbsorbanceUnits(Data::Business::DataUnits value);

  // The file time of a stamp: the local wall-clock reading encoded as though it were UTC.
  // A time that no file time can hold (before 1601, or not a calendar date) gives 0, the
  // earliest stamp.
  static std::int64_t DateTimeToFileTime(const Platform::LocalDateTime& value) noexcept;

 private:
  static std::array<Data::PeakOptions, 64> MakeFlagsTable() noexcept;
};

}  // namespace VelmorPexton::Corvane::Mirevo
