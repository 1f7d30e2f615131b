// Filters: the file's distinct filter texts, and every attribute of a scan's filter, read from
// the scan's event, from its public filter, or from the filter by property name.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exceptions.h"
#include "capi/NativeApi.h"
#include "capi/NativeGuard.h"

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Corvane::Mirevo::NativeGuard;
using VelmorPexton::Corvane::Data::ArgumentNullException;
using VelmorPexton::Corvane::Data::IndexOutOfRangeException;
using VelmorPexton::Corvane::Data::OverflowException;
using VelmorPexton::Corvane::Data::Interfaces::IScanEvent;
using VelmorPexton::Corvane::Data::Interfaces::IScanFilter;

namespace {


// Event-backed getters: the bad-handle line and "(fallback -1)", or, for the quiet ones,
// neither a bad-handle line nor a fallback text.
template <class R, class Read>
R Loud(int handle, int scan, const char* name, const char* head, R fallback, Read read) noexcept {
  // The fallback goes in twice, so a bad handle and a failed read give the caller the same value.
  // The text in `head` names that value too: a getter that passes -1 must also say "(fallback
  // -1)", because nothing here ties the two together.
  return EventValue<R>(handle, name, fallback, head, fallback, scan, read);
}
template <class R, class Read>
R Quiet(int handle, int scan, const char* name, R fallback, Read read) noexcept {
  // The null takes the place where Loud passes its name, which is what leaves out the bad-handle
  // line. The plain name then stands where Loud passes its head, so a failed read is still
  // reported, only without the fallback in its text. For a bad handle the returned value is the
  // caller's only sign.
  return EventValue<R>(handle, nullptr, fallback, name, fallback, scan, read);
}

// Filter-backed getters: the bad-handle line and 0, a failure line with "(fallback 0)" and 0.
template <class R, class Read>
R FilterValue(int handle, int scan, const char* name, const char* head, Read read) noexcept {
  // R{} is 0 for int and 0.0 for double. A caller cannot tell this 0 from an attribute whose value
  // really is 0; only the logged line shows the difference.
  return Call<R>(handle, name, R{}, R{}, ErrorLine{head}, [&](FileState& s) -> R {
    // The lookup, the check and the read stay in one expression on purpose: a temporary returned
    // by the lookup lives until the whole expression ends, so the reference is still good while
    // `read` runs. Storing the reference first and reading in a later statement could leave it
    // dangling. The result is a plain number and keeps nothing of the filter.
    return read(static_cast<const IScanFilter&>(Require(Raw(s).GetFilterForScanNumber(scan))));
  });
}

// The properties that the by-name routines can read; enumerations as their integer values.
struct NamedProperty {
  // The key compared by FindProperty. It views a string literal, which lives as long as the
  // program, so the view never dangles; a row built from a temporary string would break that.
  std::string_view name;
  // One signature serves integer and floating properties alike, since a double holds any 32-bit
  // integer exactly. A plain function pointer is enough because the lambdas in the table capture
  // nothing; one with a capture would not convert.
  double (*read)(const IScanFilter&);
};
// The filter has no index-free IndexToMultipleActivationIndex; the name reads the reaction at
// which the first precursor starts, so that the getter delivers a value instead of a
// "not found" line on every call.
const NamedProperty kNamedProperties[] = {
    {"HigherEnergyCiD", [](const IScanFilter& f) { return double(Code(f.HigherEnergyCiD())); }},
    {"HigherEnergyCiDValue", [](const IScanFilter& f) { return f.HigherEnergyCiDValue(); }},
    {"ElectronCaptureDissociationValue", [](const IScanFilter& f) { return f.ElectronCaptureDissociationValue(); }},
    {"ElectronTransferDissociationValue", [](const IScanFilter& f) { return f.ElectronTransferDissociationValue(); }},
    {"MultiplePhotonDissociation", [](const IScanFilter& f) { return double(Code(f.MultiplePhotonDissociation())); }},
    {"MultiplePhotonDissociationValue", [](const IScanFilter& f) { return f.MultiplePhotonDissociationValue(); }},
    {"PulsedQDissociation", [](const IScanFilter& f) { return double(Code(f.PulsedQDissociation())); }},
    {"PulsedQDissociationValue", [](const IScanFilter& f) { return f.PulsedQDissociationValue(); }},
    {"ParamA", [](const IScanFilter& f) { return double(Code(f.ParamA())); }},
    {"ParamB", [](const IScanFilter& f) { return double(Code(f.ParamB())); }},
    {"ParamF", [](const IScanFilter& f) { return double(Code(f.ParamF())); }},
    {"ParamR", [](const IScanFilter& f) { return double(Code(f.ParamR())); }},
    {"ParamV", [](const IScanFilter& f) { return double(Code(f.ParamV())); }},
    {"FieldFreeRegion", [](const IScanFilter& f) { return double(Code(f.FieldFreeRegion())); }},
    {"IndexToMultipleActivationIndex",
     [](const IScanFilter& f) { return double(f.IndexToMultipleActivationIndex(0)); }},
};

// Walks the table from the top and returns a pointer into it, which stays valid because the table
// is static. An unknown name gives null, which the caller must test before it reads.
const NamedProperty* FindProperty(std::string_view name) noexcept {
  for (const NamedProperty& p : kNamedProperties) {
    // The match is exact and case-sensitive: "HigherEnergyCiD" is found, "HigherEnergyCID" is not.
    // Since whole names are compared, "HigherEnergyCiDValue" does not stop at the shorter row
    // before it.
    if (p.name == name) return &p;
  }
  return nullptr;
}

// Rounds to the nearest integer, halves to even; a value no int holds is an overflow.
int ToInt32(double value) {
  // std::nearbyint follows the current rounding mode, and the halves-to-even rule is that of the
  // default mode: 2.5 gives 2, 3.5 gives 4. std::round would move halves away from zero and give 3
  // for the first.
  const double rounded = std::nearbyint(value);
  // The test is written as a negated "in range" so that NaN, for which both comparisons are false,
  // is refused as well. Both limits are exact as doubles. It looks at the rounded value:
  // 2147483647.4 becomes 2147483647 and passes, while 2147483647.5 becomes 2147483648 and is
  // refused.
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
    throw OverflowException("Value was either too large or too small for an Int32.");
  }
  // Must stay behind the range check, because converting a double that int cannot hold is
  // undefined behaviour in C++.
  return static_cast<int>(rounded);
}

// The by-name routines: their own name in every line, 0 for every failure.
template <class R>
R GetFilterNamed(int handle, int scan, std::string_view name, const char* routine, const char* head) noexcept {
  // The lines carry the shared routine's name, not that of the exported getter, so a log entry
  // from here does not tell which property was asked for; only the "not found" line below names
  // it. The callback may throw although this function is noexcept, since Call turns failures into
  // the line and R{}.
  return Call<R>(handle, routine, R{}, R{}, ErrorLine{head}, [&](FileState& s) -> R {
    // Kept in a local because the filter is needed over several statements, up to the read at the
    // end, unlike in FilterValue, where a single expression does it all.
    const auto filter = Raw(s).GetFilterForScanNumber(scan);
    // Comes before the name lookup, so a scan without a filter is reported as that failure even
    // when the name is unknown too.
    Require(filter);
    const NamedProperty* property = FindProperty(name);
    if (property == nullptr) {
      // An unknown name is not thrown but logged here and answered with a normal return, so the
      // line lacks the "(fallback ...)" text of `head`. The names passed by the getters below all
      // have a row in the table; a new getter needs its row as well, or it ends here on each call.
      // The explicit std::string is needed because a string_view cannot simply be added to a
      // std::string.
      NativeLines::Error(std::string("Error in ") + routine + ": Property '" + std::string(name) +
                         "' not found on filter.");
      return R{};
    }
    const double value = property->read(*filter);
    // The branch is chosen at compile time, and only R = int gets the rounding and the range
    // check. Another integer type, such as long long, would take the other branch and be converted
    // from double without either.
    if constexpr (std::is_same_v<R, int>) {
      return ToInt32(value);
    } else {
      return value;
    }
  });
}
double GetFilterDouble(int handle, int scan, std::string_view name) noexcept {
  // The routine name and the head are fixed here for the double getters; "0.0" in the text matches
  // the R{} that is returned on failure.
  return GetFilterNamed<double>(handle, scan, name, "GetFilterDouble", "GetFilterDouble (fallback 0.0)");
}
int GetFilterInt(int handle, int scan, std::string_view name) noexcept {
  // The int twin of GetFilterDouble: a value that ToInt32 refuses also ends as a logged failure
  // and 0.
  return GetFilterNamed<int>(handle, scan, name, "GetFilterInt", "GetFilterInt (fallback 0)");
}

// Releases what a failed call had already handed out, so that the caller, who reads none of
// it after -1, owns nothing.
struct HeapStrings {
  // The caller's own array. This type never frees the array itself, only the strings it has put
  // there.
  char** slots;
  // The number of leading slots filled by this call. The destructor touches exactly these, so
  // whatever the caller had in the later slots is left alone.
  int stored = 0;
  // Does its work when an exception leaves the scope before Keep. The slots are also set to null,
  // so a caller that frees its array after a failure does not free the same string twice. Because
  // std::free is used, HeapCopy has to hand out memory from malloc or its relatives.
  ~HeapStrings() {
    for (int i = 0; i < stored; ++i) {
      std::free(slots[i]);
      slots[i] = nullptr;
    }
  }
  // The count rises only after the copy is in its slot. If the third copy throws, `stored` is 2:
  // slots 0 and 1 are freed, and slot 2, which may hold the caller's uninitialised pointer, is
  // not. There is no bounds check here; the caller must stop at the array's size.
  void Store(std::string_view text) {
    slots[stored] = TextCopy::HeapCopy(text);
    ++stored;
  }
  // Passes ownership to the caller: with a count of 0 the destructor's loop has nothing to do.
  void Keep() noexcept { stored = 0; }
};

}  // namespace

// Returns how many filters there are, not how many were written. With 12 filters and a max_count
// of 5, five slots are filled and the result is 12, so a first call with max_count 0 gives the
// size to allocate. The strings written belong to the caller, and slots beyond them are not
// touched.
VELMOR_C_EXPORT int get_filters(int handle, char** filters, int max_count) {
  return Call<int>(handle, "GetFilters", -1, -1, OutputLineFull{"Error in get_filters", "get_filters"},
                   [&](FileState& s) -> int {
                     // Fetched once, so that the total and the texts come from the same list.
                     const auto list = Raw(s).GetFilters();
                     const std::size_t total = list.size();
                     // The sign is tested before the cast: a max_count of -1 turned into size_t
                     // would become a huge number and lift the limit altogether. Zero and negative
                     // values both mean "count only".
                     const std::size_t n = max_count > 0 ? std::min(total, static_cast<std::size_t>(max_count)) : 0;
                     // A null array is an error only when something would be written to it. A
                     // count-only call, or a file without filters, may pass null.
                     if (n > 0 && filters == nullptr) throw ArgumentNullException("filters");
                     // Created after the null check and before the first copy, so from here on a
                     // failure at any text releases the ones already stored.
                     HeapStrings out{filters};
                     for (std::size_t i = 0; i < n; ++i) out.Store(SafeGetFilterString(list[i]));
                     // Has to follow the last Store. What remains is a comparison and a cast,
                     // neither of which can throw, so strings are not given away on a path that
                     // still fails.
                     out.Keep();
                     // Clamps a total beyond int to the largest int; a bare cast could come out
                     // negative and look like the -1 of a failure.
                     return total > static_cast<std::size_t>(std::numeric_limits<int>::max())
                                ? std::numeric_limits<int>::max()
                                : static_cast<int>(total);
                   });
}

// The array and its size are unnamed because they are ignored: nothing is written, and null is
// accepted.
VELMOR_C_EXPORT int get_scan_filter_meta_filters(int handle, int scan_number, char** /*filters*/, int /*max_count*/) {
  return Call<int>(handle, "GetScanFilterMetaFilters", -1, -1, ErrorLine{"GetScanFilterMetaFilters (fallback -1)"},
                   [&](FileState& s) -> int {
                     // A scan's filter holds its meta filters as a set of flags, not as texts:
                     // there is nothing to list.
                     Raw(s).GetFilterForScanNumber(scan_number);
                     // The lookup above is made only for its failures, its result being dropped: a
                     // bad handle or a scan number it throws on gives -1, whereas 0 means the scan
                     // was looked up and there is nothing to list.
                     return 0;
                   });
}

// Event-backed getters.
VELMOR_C_EXPORT int get_scan_filter_ultra(int handle, int scan_number) {
  // The pattern of the Loud getters that follow: the lambda picks one attribute of the scan's
  // event, and Code turns the enumeration into the integer that crosses the C interface.
  return Loud<int>(handle, scan_number, "GetScanFilterUltra", "GetScanFilterUltra (fallback -1)", -1,
                   [](const IScanEvent& e) { return Code(e.Ultra()); });
}
VELMOR_C_EXPORT int get_scan_filter_wideband(int handle, int scan_number) {
  return Loud<int>(handle, scan_number, "GetScanFilterWideband", "GetScanFilterWideband (fallback -1)", -1,
                   [](const IScanEvent& e) { return Code(e.Wideband()); });
}
VELMOR_C_EXPORT int get_scan_filter_polarity(int handle, int scan_number) {
  return Loud<int>(handle, scan_number, "GetScanFilterPolarity", "GetScanFilterPolarity (fallback -1)", -1,
                   [](const IScanEvent& e) { return Code(e.Polarity()); });
}
VELMOR_C_EXPORT int get_scan_filter_ms_order(int handle, int scan_number) {
  return Loud<int>(handle, scan_number, "GetScanFilterMsOrder", "GetScanFilterMsOrder (fallback -1)", -1,
                   [](const IScanEvent& e) { return Code(e.MSOrder()); });
}
VELMOR_C_EXPORT int get_scan_filter_mass_analyzer(int handle, int scan_number) {
  return Loud<int>(handle, scan_number, "GetScanFilterMassAnalyzer", "GetScanFilterMassAnalyzer (fallback -1)", -1,
                   [](const IScanEvent& e) { return Code(e.MassAnalyzer()); });
}
VELMOR_C_EXPORT int get_scan_filter_detector(int handle, int scan_number) {
  return Loud<int>(handle, scan_number, "GetScanFilterDetector", "GetScanFilterDetector (fallback -1)", -1,
                   [](const IScanEvent& e) { return Code(e.Detector()); });
}
VELMOR_C_EXPORT int get_scan_filter_scan_data(int handle, int scan_number) {
  return Loud<int>(handle, scan_number, "GetScanFilterScanData", "GetScanFilterScanData (fallback -1)", -1,
                   [](const IScanEvent& e) { return Code(e.ScanData()); });
}
VELMOR_C_EXPORT int get_scan_filter_scan_mode(int handle, int scan_number) {
  return Loud<int>(handle, scan_number, "GetScanFilterScanMode", "GetScanFilterScanMode (fallback -1)", -1,
                   [](const IScanEvent& e) { return Code(e.ScanMode()); });
}
VELMOR_C_EXPORT int get_scan_filter_accurate_mass(int handle, int scan_number) {
  return Loud<int>(handle, scan_number, "GetScanFilterAccurateMass", "GetScanFilterAccurateMass (fallback -1)", -1,
                   [](const IScanEvent& e) { return Code(e.AccurateMass()); });
}
VELMOR_C_EXPORT int get_scan_filter_ionization_mode(int handle, int scan_number) {
  return Loud<int>(handle, scan_number, "GetScanFilterIonizationMode", "GetScanFilterIonizationMode (fallback -1)",
                   -1, [](const IScanEvent& e) { return Code(e.IonizationMode()); });
}
VELMOR_C_EXPORT int get_scan_filter_lock(int handle, int scan_number) {
  return Loud<int>(handle, scan_number, "GetScanFilterLock", "GetScanFilterLock (fallback -1)", -1,
                   [](const IScanEvent& e) { return Code(e.Lock()); });
}
VELMOR_C_EXPORT int get_scan_filter_turbo_scan(int handle, int scan_number) {
  return Loud<int>(handle, scan_number, "GetScanFilterTurboScan", "GetScanFilterTurboScan (fallback -1)", -1,
                   [](const IScanEvent& e) { return Code(e.TurboScan()); });
}
VELMOR_C_EXPORT int get_scan_filter_corona(int handle, int scan_number) {
  return Loud<int>(handle, scan_number, "GetScanFilterCorona", "GetScanFilterCorona (fallback -1)", -1,
                   [](const IScanEvent& e) { return Code(e.Corona()); });
}
VELMOR_C_EXPORT int get_scan_filter_dependent(int handle, int scan_number) {
  return Loud<int>(handle, scan_number, "GetScanFilterDependent", "GetScanFilterDependent (fallback -1)", -1,
                   [](const IScanEvent& e) { return Code(e.Dependent()); });
}
VELMOR_C_EXPORT double get_scan_filter_detector_value(int handle, int scan_number) {
  // The detector value is a measure, not an enumeration, so it is passed on without Code, and the
  // fallback is -1.0.
  return Loud<double>(handle, scan_number, "GetScanFilterDetectorValue", "GetScanFilterDetectorValue (fallback -1)",
                      -1.0, [](const IScanEvent& e) { return e.DetectorValue(); });
}
VELMOR_C_EXPORT int get_scan_filter_mass_count(int handle, int scan_number) {
  // From here on the event getters are quiet: the head is the bare name, and a bad handle shows
  // only in the -1.
  return Quiet<int>(handle, scan_number, "GetScanFilterMassCount", -1,
                    [](const IScanEvent& e) { return e.MassCount(); });
}
VELMOR_C_EXPORT int get_scan_filter_mass_range_count(int handle, int scan_number) {
  return Quiet<int>(handle, scan_number, "GetScanFilterMassRangeCount", -1,
                    [](const IScanEvent& e) { return e.MassRangeCount(); });
}
VELMOR_C_EXPORT int get_scan_filter_source_fragmentation_info_count(int handle, int scan_number) {
  return Quiet<int>(handle, scan_number, "GetScanFilterSourceFragmentationInfoCount", -1,
                    [](const IScanEvent& e) { return e.SourceFragmentationInfoCount(); });
}
// Returns 64 bits where its neighbours return int, so a binding from another language must declare
// it that way.
VELMOR_C_EXPORT long long get_scan_filter_scan_type_index(int handle, int scan_number) {
  return Quiet<long long>(handle, scan_number, "GetScanFilterScanTypeIndex", -1LL,
                          [](const IScanEvent& e) { return static_cast<long long>(e.ScanTypeIndex()); });
}
VELMOR_C_EXPORT int get_scan_filter_multi_state_activation(int handle, int scan_number) {
  return Quiet<int>(handle, scan_number, "GetScanFilterMultiStateActivation", -1,
                    [](const IScanEvent& e) { return Code(e.MultiStateActivation()); });
}
VELMOR_C_EXPORT int get_scan_filter_photo_ionization(int handle, int scan_number) {
  return Quiet<int>(handle, scan_number, "GetScanFilterPhotoIonization", -1,
                    [](const IScanEvent& e) { return Code(e.PhotoIonization()); });
}
VELMOR_C_EXPORT int get_scan_filter_sector_scan(int handle, int scan_number) {
  return Quiet<int>(handle, scan_number, "GetScanFilterSectorScan", -1,
                    [](const IScanEvent& e) { return Code(e.SectorScan()); });
}

// Filter-backed getters.
VELMOR_C_EXPORT int get_scan_filter_compensation_volt_type(int handle, int scan_number) {
  // From here on a failure gives 0 instead of -1, so a caller's test for a negative result, which
  // works for the event getters, catches no failure here.
  return FilterValue<int>(handle, scan_number, "GetScanFilterCompensationVoltType",
                          "GetScanFilterCompensationVoltType (fallback 0)",
                          [](const IScanFilter& f) { return Code(f.CompensationVoltType()); });
}
VELMOR_C_EXPORT int get_scan_filter_compensation_voltage_count(int handle, int scan_number) {
  return FilterValue<int>(handle, scan_number, "GetScanFilterCompensationVoltageCount",
                          "GetScanFilterCompensationVoltageCount (fallback 0)",
                          [](const IScanFilter& f) { return f.CompensationVoltageCount(); });
}
VELMOR_C_EXPORT int get_scan_filter_electron_capture_dissociation(int handle, int scan_number) {
  return FilterValue<int>(handle, scan_number, "GetScanFilterElectronCaptureDissociation",
                          "GetScanFilterElectronCaptureDissociation (fallback 0)",
                          [](const IScanFilter& f) { return Code(f.ElectronCaptureDissociation()); });
}
VELMOR_C_EXPORT int get_scan_filter_electron_transfer_dissociation(int handle, int scan_number) {
  return FilterValue<int>(handle, scan_number, "GetScanFilterElectronTransferDissociation",
                          "GetScanFilterElectronTransferDissociation (fallback 0)",
                          [](const IScanFilter& f) { return Code(f.ElectronTransferDissociation()); });
}
VELMOR_C_EXPORT int get_scan_filter_enhanced(int handle, int scan_number) {
  return FilterValue<int>(handle, scan_number, "GetScanFilterEnhanced", "GetScanFilterEnhanced (fallback 0)",
                          [](const IScanFilter& f) { return Code(f.Enhanced()); });
}
VELMOR_C_EXPORT int get_scan_filter_source_fragmentation(int handle, int scan_number) {
  return FilterValue<int>(handle, scan_number, "GetScanFilterSourceFragmentation",
                          "GetScanFilterSourceFragmentation (fallback 0)",
                          [](const IScanFilter& f) { return Code(f.SourceFragmentation()); });
}
VELMOR_C_EXPORT int get_scan_filter_source_fragmentation_info_valid(int handle, int scan_number) {
  return FilterValue<int>(handle, scan_number, "GetScanFilterSourceFragmentationInfoValid",
                          "GetScanFilterSourceFragmentationInfoValid (fallback 0)", [](const IScanFilter& f) {
                            const auto valid = f.SourceFragmentationInfoValid();
                            // Calling front() on an empty container is undefined, so the empty
                            // case is thrown instead and reaches the caller as a logged failure
                            // with 0.
                            if (valid.empty()) throw IndexOutOfRangeException();
                            // Only the first entry is reported; the function has no index through
                            // which a caller could ask for a later one.
                            return Code(valid.front());
                          });
}
VELMOR_C_EXPORT int get_scan_filter_source_fragmentation_type(int handle, int scan_number) {
  return FilterValue<int>(handle, scan_number, "GetScanFilterSourceFragmentationType",
                          "GetScanFilterSourceFragmentationType (fallback 0)",
                          [](const IScanFilter& f) { return Code(f.SourceFragmentationType()); });
}
VELMOR_C_EXPORT double get_scan_filter_source_fragmentation_value(int handle, int scan_number) {
  return FilterValue<double>(handle, scan_number, "GetScanFilterSourceFragmentationValue",
                             "GetScanFilterSourceFragmentationValue (fallback 0.0)",
                             [](const IScanFilter& f) { return f.SourceFragmentationValue(0); });
}
VELMOR_C_EXPORT int get_scan_filter_supplemental_activation(int handle, int scan_number) {
  return FilterValue<int>(handle, scan_number, "GetScanFilterSupplementalActivation",
                          "GetScanFilterSupplementalActivation (fallback 0)",
                          [](const IScanFilter& f) { return Code(f.SupplementalActivation()); });
}
VELMOR_C_EXPORT int get_scan_filter_mass_precision(int handle, int scan_number) {
  return FilterValue<int>(handle, scan_number, "GetScanFilterMassPrecision", "GetScanFilterMassPrecision (fallback 0)",
                          [](const IScanFilter& f) { return f.MassPrecision(); });
}
VELMOR_C_EXPORT int get_scan_filter_multi_notch(int handle, int scan_number) {
  return FilterValue<int>(handle, scan_number, "GetScanFilterMultiNotch", "GetScanFilterMultiNotch (fallback 0)",
                          [](const IScanFilter& f) { return Code(f.MultiNotch()); });
}
VELMOR_C_EXPORT int get_scan_filter_multiplex(int handle, int scan_number) {
  return FilterValue<int>(handle, scan_number, "GetScanFilterMultiplex", "GetScanFilterMultiplex (fallback 0)",
                          [](const IScanFilter& f) { return Code(f.Multiplex()); });
}
VELMOR_C_EXPORT int get_scan_filter_unique_mass_count(int handle, int scan_number) {
  return FilterValue<int>(handle, scan_number, "GetScanFilterUniqueMassCount",
                          "GetScanFilterUniqueMassCount (fallback 0)",
                          [](const IScanFilter& f) { return f.UniqueMassCount(); });
}

// Getters by property name.
VELMOR_C_EXPORT int get_scan_filter_higher_energy_cid(int handle, int scan_number) {
  // The table turns the enumeration's code into a double and ToInt32 brings it back unchanged: 1
  // becomes 1.0 and then 1.
  return GetFilterInt(handle, scan_number, "HigherEnergyCiD");
}
VELMOR_C_EXPORT double get_scan_filter_higher_energy_cid_value(int handle, int scan_number) {
  return GetFilterDouble(handle, scan_number, "HigherEnergyCiDValue");
}
VELMOR_C_EXPORT double get_scan_filter_electron_capture_dissociation_value(int handle, int scan_number) {
  return GetFilterDouble(handle, scan_number, "ElectronCaptureDissociationValue");
}
VELMOR_C_EXPORT double get_scan_filter_electron_transfer_dissociation_value(int handle, int scan_number) {
  return GetFilterDouble(handle, scan_number, "ElectronTransferDissociationValue");
}
VELMOR_C_EXPORT int get_scan_filter_multiple_photon_dissociation(int handle, int scan_number) {
  return GetFilterInt(handle, scan_number, "MultiplePhotonDissociation");
}
VELMOR_C_EXPORT double get_scan_filter_multiple_photon_dissociation_value(int handle, int scan_number) {
  return GetFilterDouble(handle, scan_number, "MultiplePhotonDissociationValue");
}
VELMOR_C_EXPORT int get_scan_filter_pulsed_q_dissociation(int handle, int scan_number) {
  return GetFilterInt(handle, scan_number, "PulsedQDissociation");
}
VELMOR_C_EXPORT double get_scan_filter_pulsed_q_dissociation_value(int handle, int scan_number) {
  return GetFilterDouble(handle, scan_number, "PulsedQDissociationValue");
}
VELMOR_C_EXPORT double get_scan_filter_param_a(int handle, int scan_number) {
  // The five parameter getters return double although their rows read integer codes: a code of 2
  // arrives as 2.0. They go through GetFilterDouble, so no rounding or range check takes part.
  return GetFilterDouble(handle, scan_number, "ParamA");
}
VELMOR_C_EXPORT double get_scan_filter_param_b(int handle, int scan_number) {
  return GetFilterDouble(handle, scan_number, "ParamB");
}
VELMOR_C_EXPORT double get_scan_filter_param_f(int handle, int scan_number) {
  return GetFilterDouble(handle, scan_number, "ParamF");
}
VELMOR_C_EXPORT double get_scan_filter_param_r(int handle, int scan_number) {
  return GetFilterDouble(handle, scan_number, "ParamR");
}
VELMOR_C_EXPORT double get_scan_filter_param_v(int handle, int scan_number) {
  return GetFilterDouble(handle, scan_number, "ParamV");
}
VELMOR_C_EXPORT int get_scan_filter_field_free_region(int handle, int scan_number) {
  return GetFilterInt(handle, scan_number, "FieldFreeRegion");
}
VELMOR_C_EXPORT int get_scan_filter_index_to_multiple_activation_index(int handle, int scan_number) {
  // The table row asks for precursor 0, so the result does not cover later precursors.
  return GetFilterInt(handle, scan_number, "IndexToMultipleActivationIndex");
}
