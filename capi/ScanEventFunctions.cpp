// Scan events: the attributes of a scan's event (or of an entry of the device's scan-event
// table), its short text, the precursor masses of the file's MSn scans and the table's shape.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "capi/NativeApi.h"
#include "capi/NativeGuard.h"
#include "data/events/IScanEvents.h"

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Corvane::Mirevo::NativeGuard;
using VelmorPexton::Corvane::Data::ArgumentNullException;
using VelmorPexton::Corvane::Data::FilterEnums::PolarityType;
using VelmorPexton::Corvane::Data::Interfaces::IRawDataPlus;
using VelmorPexton::Corvane::Data::Interfaces::IScanEvent;
using VelmorPexton::Corvane::Data::Interfaces::IScanEvents;

namespace {

constexpr int Flag(bool value) noexcept { return value ? 1 : 0; }

// "<analyzer> <sign> ms<order>"; attributes that cannot be read give "MS_ORDER_ONLY".
std::string SafeGetScanEventString(const std::shared_ptr<IScanEvent>& event) {
  // The empty text tells get_scan_event_string that there is no event, and it then returns 0
  // without touching the buffer.
  if (!event) return std::string();
  try {
    const PolarityType polarity = event->Polarity();
    // A polarity that is neither positive nor negative gives an empty sign, but both spaces of the
    // format stay: analyzer code 4 and order 2 give "4 + ms2" when positive and "4  ms2" when the
    // polarity is something else.
    const char* sign = polarity == PolarityType::Positive ? "+" : polarity == PolarityType::Negative ? "-" : "";
    return fmt::format("{} {} ms{}", Code(event->MassAnalyzer()), sign, Code(event->MSOrder()));
  } catch (...) {
    // This goes to standard output, not standard error, and without the prefix. current_exception
    // must be taken here, inside the handler, while the failure is still the one being handled.
    NativeLines::Output("Warning: Manual scan event formatting failed: " +
                        NativeLines::Message(std::current_exception()));
    return "MS_ORDER_ONLY";
  }
}

// Shared path of the three table getters at the end of the file. Require turns the table pointer
// into a reference before read runs, so the readers need no null test of their own, and the cast
// to const keeps them from changing the table. The same name serves for the handle and for the
// error line.
template <class Read>
int TableValue(int handle, const char* name, Read read) noexcept {
  return Call<int>(handle, name, -1, -1, ErrorLine{name},
                   [&](FileState& s) { return read(static_cast<const IScanEvents&>(Require(Raw(s).ScanEvents()))); });
}

// Orders doubles totally, NaN last, so that a NaN mass is kept once instead of breaking the set.
struct MassOrder {
  bool operator()(double a, double b) const noexcept {
    // This test must come before the one for b. Two NaNs then compare false both ways, which
    // std::set takes as equal, so one is kept; with the tests swapped NaN would be less than
    // itself and the order would be broken.
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    // Equality is exact, with no tolerance: 500.25 and 500.2501 are two entries.
    return a < b;
  }
};

}  // namespace

// (handle, scan) getters.
VELMOR_C_EXPORT int get_scan_event_ms_order(int handle, int scan_number) {
  return EventValue<int>(handle, "GetScanEventMsOrder", -1, "GetScanEventMsOrder (fallback -1)", -1, scan_number,
                         [](const IScanEvent& e) { return Code(e.MSOrder()); });
}
VELMOR_C_EXPORT int get_scan_event_mass_count(int handle, int scan_number) {
  return EventValue<int>(handle, "GetScanEventMassCount", -1, "GetScanEventMassCount (fallback -1)", -1, scan_number,
                         [](const IScanEvent& e) { return e.MassCount(); });
}
// Gives the code of the event's compensation-voltage setting, not a voltage; the voltage itself
// comes from get_scan_event_compensation_voltage_value.
VELMOR_C_EXPORT int get_scan_event_compensation_voltage(int handle, int scan_number) {
  return EventValue<int>(handle, "GetScanEventCompensationVoltage", -1,
                         "GetScanEventCompensationVoltage (fallback -1)", -1, scan_number,
                         [](const IScanEvent& e) { return Code(e.CompensationVoltage()); });
}
VELMOR_C_EXPORT double get_scan_event_compensation_voltage_value(int handle, int scan_number) {
  // Uses Call instead of EventValue because the body needs the raw file and the shared event
  // together: the voltage is reached through a filter that the file makes from the event.
  return Call<double>(handle, "GetScanEventCompensationVoltageValue", -1.0, -1.0,
                      ErrorLine{"GetScanEventCompensationVoltageValue (fallback -1)"}, [&](FileState& s) {
                        IRawDataPlus& raw = Raw(s);
                        auto event = ResolveScanEvent(raw, scan_number);
                        // The returned reference is not used; the call is here so that a missing
                        // event fails before a filter is asked for.
                        Require(event);
                        // The event's first compensation voltage, as its filter splits the
                        // event's voltages; 0.0 when it has none.
                        const auto filter = raw.CreateFilterFromScanEvent(event);
                        const auto& f = Require(filter);
                        // The count is tested first so that index 0 is read only when a voltage
                        // exists. A result of 0.0 can therefore mean either no voltage or a
                        // voltage of zero.
                        return f.CompensationVoltageCount() > 0 ? f.CompensationVoltageValue(0) : 0.0;
                      });
}

// (handle, scan, index) getters.
VELMOR_C_EXPORT double get_scan_event_precursor_mass(int handle, int scan_number, int index) {
  // The index picks one of the event's reactions. A reaction that is missing ends in the failure
  // value through Require, not in a zero mass; the other getters here that call GetReaction work
  // the same way.
  return EventValue<double>(handle, "GetScanEventPrecursorMass", -1.0, "GetScanEventPrecursorMass (fallback -1)", -1.0,
                            scan_number,
                            [&](const IScanEvent& e) { return Require(e.GetReaction(index)).PrecursorMass(); });
}
VELMOR_C_EXPORT int get_scan_event_collision_energy_valid(int handle, int scan_number, int index) {
  // The fallback is 0, the same number as a plain "no", so the result alone does not separate an
  // invalid energy from a failed read.
  return EventValue<int>(
      handle, "GetScanEventCollisionEnergyValid", 0, "GetScanEventCollisionEnergyValid (fallback 0)", 0, scan_number,
      [&](const IScanEvent& e) { return Flag(Require(e.GetReaction(index)).CollisionEnergyValid()); });
}
VELMOR_C_EXPORT double get_scan_event_first_precursor_mass(int handle, int scan_number, int index) {
  return EventValue<double>(handle, "GetScanEventFirstPrecursorMass", -1.0,
                            "GetScanEventFirstPrecursorMass (fallback -1)", -1.0, scan_number,
                            [&](const IScanEvent& e) { return Require(e.GetReaction(index)).FirstPrecursorMass(); });
}
VELMOR_C_EXPORT double get_scan_event_last_precursor_mass(int handle, int scan_number, int index) {
  return EventValue<double>(handle, "GetScanEventLastPrecursorMass", -1.0,
                            "GetScanEventLastPrecursorMass (fallback -1)", -1.0, scan_number,
                            [&](const IScanEvent& e) { return Require(e.GetReaction(index)).LastPrecursorMass(); });
}
VELMOR_C_EXPORT int get_scan_event_multiple_activation(int handle, int scan_number, int index) {
  // Reads the flag from the reaction object and falls back to 0.
  // get_scan_event_is_multiple_activation asks the event itself by index and passes -1 instead,
  // which keeps a failure apart from "no".
  return EventValue<int>(handle, "GetScanEventMultipleActivation", 0, "GetScanEventMultipleActivation (fallback 0)", 0,
                         scan_number,
                         [&](const IScanEvent& e) { return Flag(Require(e.GetReaction(index)).MultipleActivation()); });
}
VELMOR_C_EXPORT int get_scan_event_precursor_range_is_valid(int handle, int scan_number, int index) {
  // The reaction's own flag, with 0 as fallback; get_scan_event_precursor_range_validity puts the
  // question to the event and passes -1.
  return EventValue<int>(
      handle, "GetScanEventPrecursorRangeIsValid", 0, "GetScanEventPrecursorRangeIsValid (fallback 0)", 0, scan_number,
      [&](const IScanEvent& e) { return Flag(Require(e.GetReaction(index)).PrecursorRangeIsValid()); });
}
VELMOR_C_EXPORT int get_scan_event_activation_type(int handle, int scan_number, int index) {
  // Asked of the event by index, without fetching the reaction, so no Require is needed in this
  // reader; the enumeration goes out as its number.
  return EventValue<int>(handle, "GetScanEventActivationType", -1, "GetScanEventActivationType (fallback -1)", -1,
                         scan_number, [&](const IScanEvent& e) { return Code(e.GetActivation(index)); });
}
VELMOR_C_EXPORT double get_scan_event_isolation_width(int handle, int scan_number, int index) {
  // The two values differ here: -1.0 stands beside the name and 0.0 beside the failure text, while
  // most of the getters pass the same number twice. The offset getter below does the same, so keep
  // the pair as it is when copying either function.
  return EventValue<double>(handle, "GetScanEventIsolationWidth", -1.0, "get_scan_event_isolation_width", 0.0,
                            scan_number, [&](const IScanEvent& e) { return e.GetIsolationWidth(index); });
}
VELMOR_C_EXPORT double get_scan_event_isolation_width_offset(int handle, int scan_number, int index) {
  return EventValue<double>(handle, "GetScanEventIsolationWidthOffset", -1.0, "get_scan_event_isolation_width_offset",
                            0.0, scan_number, [&](const IScanEvent& e) { return e.GetIsolationWidthOffset(index); });
}
VELMOR_C_EXPORT double get_scan_event_collision_energy(int handle, int scan_number, int index) {
  // GetEnergy gives the number whether or not it is meaningful to the caller;
  // get_scan_event_energy_valid reports the event's validity code for the same index.
  return EventValue<double>(handle, "GetScanEventCollisionEnergy", -1.0, "GetScanEventCollisionEnergy (fallback -1)",
                            -1.0, scan_number, [&](const IScanEvent& e) { return e.GetEnergy(index); });
}
VELMOR_C_EXPORT int get_scan_event_precursor_range_validity(int handle, int scan_number, int index) {
  // From here to the source-fragmentation ranges the getters pass nullptr in place of a name, and
  // their failure text carries no fallback note.
  return EventValue<int>(handle, nullptr, -1, "GetScanEventPrecursorRangeValidity", -1, scan_number,
                         [&](const IScanEvent& e) { return Flag(e.GetPrecursorRangeValidity(index)); });
}
VELMOR_C_EXPORT int get_scan_event_is_multiple_activation(int handle, int scan_number, int index) {
  return EventValue<int>(handle, nullptr, -1, "GetScanEventIsMultipleActivation", -1, scan_number,
                         [&](const IScanEvent& e) { return Flag(e.GetIsMultipleActivation(index)); });
}
VELMOR_C_EXPORT int get_scan_event_energy_valid(int handle, int scan_number, int index) {
  // Code, not Flag: the event's answer goes out as its own number and is not reduced to 0 or 1.
  return EventValue<int>(handle, nullptr, -1, "GetScanEventEnergyValid", -1, scan_number,
                         [&](const IScanEvent& e) { return Code(e.GetEnergyValid(index)); });
}
VELMOR_C_EXPORT double get_scan_event_source_fragmentation_info(int handle, int scan_number, int index) {
  return EventValue<double>(handle, nullptr, -1.0, "GetScanEventSourceFragmentationInfo", -1.0, scan_number,
                            [&](const IScanEvent& e) { return e.GetSourceFragmentationInfo(index); });
}
VELMOR_C_EXPORT double get_scan_event_mass_calibrator(int handle, int scan_number, int index) {
  return EventValue<double>(handle, nullptr, -1.0, "GetScanEventMassCalibrator", -1.0, scan_number,
                            [&](const IScanEvent& e) { return e.GetMassCalibrator(index); });
}
VELMOR_C_EXPORT double get_scan_event_mass_range_low(int handle, int scan_number, int index) {
  // The low and high ends are separate exports, so reading one range takes two calls with the same
  // scan and index.
  return EventValue<double>(handle, nullptr, -1.0, "GetScanEventMassRangeLow", -1.0, scan_number,
                            [&](const IScanEvent& e) { return e.GetMassRange(index).Low(); });
}
VELMOR_C_EXPORT double get_scan_event_mass_range_high(int handle, int scan_number, int index) {
  return EventValue<double>(handle, nullptr, -1.0, "GetScanEventMassRangeHigh", -1.0, scan_number,
                            [&](const IScanEvent& e) { return e.GetMassRange(index).High(); });
}
VELMOR_C_EXPORT double get_scan_event_source_fragmentation_mass_range_low(int handle, int scan_number, int index) {
  // The index is handed to the source-fragmentation ranges, which the event keeps behind a
  // different call from the mass ranges above.
  return EventValue<double>(handle, nullptr, -1.0, "GetScanEventSourceFragmentationMassRangeLow", -1.0, scan_number,
                            [&](const IScanEvent& e) { return e.GetSourceFragmentationMassRange(index).Low(); });
}
VELMOR_C_EXPORT double get_scan_event_source_fragmentation_mass_range_high(int handle, int scan_number, int index) {
  return EventValue<double>(handle, nullptr, -1.0, "GetScanEventSourceFragmentationMassRangeHigh", -1.0, scan_number,
                            [&](const IScanEvent& e) { return e.GetSourceFragmentationMassRange(index).High(); });
}

VELMOR_C_EXPORT int get_scan_event_string(int handle, int scan_number, char* buffer, int buffer_size) {
  return Call<int>(handle, "GetScanEventString", 0, -1,
                   OutputLineFull{"Fatal error in get_scan_event_string", "get_scan_event_string"},
                   [&](FileState& s) -> int {
                     // The event is resolved before SafeGetScanEventString is entered. A failure
                     // in the lookup therefore goes to Call and its error line, while a failure in
                     // reading the attributes is caught inside and still yields "MS_ORDER_ONLY".
                     const std::string text = SafeGetScanEventString(ResolveScanEvent(Raw(s), scan_number));
                     // No event or an empty text leaves the buffer as it was.
                     if (text.empty()) return 0;
                     return TextCopy::FullLength(text, buffer, buffer_size);
                   });
}

// Collects the distinct precursor masses of all scans above order 1, so MS3 and higher count too,
// each with the mass of its first reaction. The masses come out ascending, and a small buffer
// keeps the lowest: 700.5, 400.2 and 700.5 with max_size 1 write 400.2 and return 1. A result
// equal to max_size may thus mean that more masses exist.
VELMOR_C_EXPORT int get_ms2_filter_masses(int handle, double* buffer, int max_size) {
  return Call<int>(handle, "GetMs2FilterMasses", -1, -1,
                   OutputLineFull{"Error in get_ms2_filter_masses", "get_ms2_filter_masses"}, [&](FileState& s) -> int {
                     // The walk below counts in 64 bits, so that stepping past a last scan at the
                     // 32-bit maximum ends the loop instead of overflowing.
                     IRawDataPlus& raw = Raw(s);
                     std::set<double, MassOrder> masses;
                     // The last scan is read again at every step: a file in acquisition may
                     // gain scans during the walk.
                     for (std::int64_t scan = Require(raw.RunHeader()).FirstSpectrum();
                          scan <= Require(raw.RunHeader()).LastSpectrum(); ++scan) {
                       // Held for the whole step: a device may hand out a fresh copy of
                       // the event that nothing else keeps.
                       const auto held = raw.GetScanEventForScanNumber(static_cast<std::int32_t>(scan));
                       // One scan without an event fails the whole call; it is not skipped, and
                       // nothing has been written to the buffer by then.
                       const IScanEvent& event = Require(held);
                       if (Code(event.MSOrder()) > 1) masses.insert(Require(event.GetReaction(0)).PrecursorMass());
                     }
                     // Tested after the walk, so a failure in the file is reported even when there
                     // is no room. It must stay before the conversion below, where a negative size
                     // would turn into a huge unsigned one.
                     if (max_size <= 0) return max_size;
                     const int n = static_cast<int>(std::min(masses.size(), static_cast<std::size_t>(max_size)));
                     // A null buffer is an error only if there is something to write; a file
                     // without MSn scans returns 0 with or without one.
                     if (n > 0 && buffer == nullptr) throw ArgumentNullException("buffer");
                     int i = 0;
                     // The iterator needs no end test because n is at most the size of the set.
                     for (auto it = masses.begin(); i < n; ++it, ++i) buffer[i] = *it;
                     return n;
                   });
}

VELMOR_C_EXPORT int get_scan_events_segments(int handle) {
  // The number of segments; the events of a single one are counted by
  // get_scan_events_event_count_for_segment.
  return TableValue(handle, "GetScanEventsSegments", [](const IScanEvents& t) { return t.Segments(); });
}
VELMOR_C_EXPORT int get_scan_events_count(int handle) {
  return TableValue(handle, "GetScanEventsCount", [](const IScanEvents& t) { return t.ScanEvents(); });
}
VELMOR_C_EXPORT int get_scan_events_event_count_for_segment(int handle, int segment) {
  // The segment is passed on as given, with no range test here.
  return TableValue(handle, "GetScanEventsEventCountForSegment",
                    [&](const IScanEvents& t) { return t.GetEventCount(segment); });
}
