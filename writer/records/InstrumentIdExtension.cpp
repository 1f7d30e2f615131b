/*
 * Writes a device's identity to its stream, either field by field from an identity record or as
 * bytes packed beforehand. Both forms run inside GuardedWrite, so an exception or a failed stream
 * ends as an error entry and a false result.
 */
#include "writer/records/InstrumentIdExtension.h"

#include "base/Exceptions.h"
#include "container/file/AbsorbanceUnits.h"
#include "container/io/WriterHelper.h"
#include "writer/records/GuardedWrite.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

using Facade::Constants::AbsorbanceUnits;

// Maps the public unit to the stored one. The switch has no default, so a value outside the listed
// ones falls through to the throw, which Save's guard records as an error.
AbsorbanceUnits StoredUnits(Data::Business::DataUnits units) {
  using Units = Data::Business::DataUnits;
  switch (units) {
    case Units::None: return AbsorbanceUnits::None;
    case Units::AbsorbanceUnits: return AbsorbanceUnits::Au;
    case Units::MilliAbsorbanceUnits: return AbsorbanceUnits::MilliAu;
    case Units::MicroAbsorbanceUnits: return AbsorbanceUnits::MicroAu;
    case Units::Volts: return AbsorbanceUnits::OtherUnits;
    case Units::MilliVolts: return AbsorbanceUnits::MilliUnits;
    case Units::MicroVolts: return AbsorbanceUnits::MicroUnits;
  }
  throw Data::ArgumentOutOfRangeException("Units", "The instrument's data unit is not one the file can store.");
}

}  // namespace

bool InstrumentIdExtension::Save(const Data::Interfaces::IInstrumentDataAccess& instId, std::ostream& writer,
                                 DeviceErrors& errors) {
  return GuardedWrite(writer, errors, [&] {
    // Every value is found before the first byte goes out, so a refused unit writes nothing.
    const auto units = static_cast<std::int32_t>(StoredUnits(instId.Units()));
    const auto labels = instId.ChannelLabels();
    WriterHelper::WriteInt(writer, instId.IsValid() ? 1 : 0);
    WriterHelper::WriteInt(writer, units);
    // The count goes ahead of the labels because their number varies and nothing else marks where
    // they end.
    WriterHelper::WriteInt(writer, static_cast<std::int32_t>(labels.size()));
    for (const auto& label : labels) WriterHelper::StringWrite(writer, label);
    // These texts are written without tags, so their order alone tells a reader which is which;
    // changing it changes the format.
    for (const auto& text : {instId.Name(), instId.Model(), instId.SerialNumber(), instId.SoftwareVersion(),
                             instId.HardwareVersion(), instId.Flags(), instId.AxisLabelX(), instId.AxisLabelY()}) {
      WriterHelper::StringWrite(writer, text);
    }
  });
}

// The bytes are written as given, without the unit check of the other form.
bool InstrumentIdExtension::Save(std::span<const std::uint8_t> instId, std::ostream& writer, DeviceErrors& errors) {
  return GuardedWrite(writer, errors, [&] { WriterHelper::WriteBytes(writer, instId); });
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
