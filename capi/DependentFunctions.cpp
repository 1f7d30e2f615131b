// The data-dependent scans that a scan triggered, one detail per dependent scan. The third
// argument is handed to the reader as the decimals of the details' filter texts: a negative
// one fails, any other gives the same answer. -1 stands for every kind of "nothing".
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "capi/NativeApi.h"
#include "capi/NativeGuard.h"

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Corvane::Mirevo::NativeGuard;
using VelmorPexton::Corvane::Data::ArgumentNullException;
using VelmorPexton::Corvane::Data::ArgumentOutOfRangeException;
using VelmorPexton::Corvane::Data::Interfaces::IScanDependentDetails;

namespace {

// The body's answer for the dependents record; a bad handle answers -1 without a line.
template <class Read>
int Dependents(int handle, const char* head, int scan, int msOrder, Read read) noexcept {
  // Whatever `read` throws also ends here, as -1 with a line headed by `head`, so the callbacks
  // below can throw for bad arguments. A missing record is returned, not thrown, and writes no
  // line.
  return Call<int>(handle, nullptr, -1, -1, ErrorLine{head}, [&](FileState& s) -> int {
    const auto dependents = Raw(s).GetScanDependents(scan, msOrder);
    if (!dependents) return -1;
    return read(*dependents);
  });
}

// The same for one detail; an index outside the details is -1 without a line.
template <class Read>
int Detail(int handle, const char* head, int scan, int msOrder, int detailIndex, Read read) noexcept {
  // Built on Dependents, so a bad handle, a missing record and a failure are treated the same for
  // details as for the whole record.
  return Dependents(handle, head, scan, msOrder, [&](auto& dependents) -> int {
    const auto details = dependents.ScanDependentDetailArray();
    if (detailIndex < 0 || static_cast<std::size_t>(detailIndex) >= details.size()) return -1;
    const auto& detail = details[static_cast<std::size_t>(detailIndex)];
    // An index in range can still meet an empty slot, which answers -1 like an index outside.
    if (!detail) return -1;
    return read(*detail);
  });
}

// Returns the number of values copied, not the number there are: 5 values with length 3 copy and
// return 3. A result equal to `length` may therefore mean that more remain, and length 0 returns 0
// whatever the size.
int CopyValues(const std::vector<double>& values, double* buffer, int length) {
  // Checked before the cast: -1 as a size_t would be huge, and the minimum would then be the full
  // size whatever the buffer holds.
  if (length < 0) throw ArgumentOutOfRangeException("length", "The length must not be negative.");
  const std::size_t n = std::min(values.size(), static_cast<std::size_t>(length));
  // A null buffer is accepted when nothing is to be copied, and memcpy is not called with a null
  // pointer.
  if (n > 0) {
    if (buffer == nullptr) throw ArgumentNullException("buffer");
    std::memcpy(buffer, values.data(), n * sizeof(double));
  }
  return static_cast<int>(n);
}

}  // namespace

VELMOR_C_EXPORT int get_scan_dependents_instrument_type(int handle, int scan_number, int ms_order) {
  return Dependents(handle, "GetScanDependentsInstrumentType", scan_number, ms_order,
                    [](auto& d) { return static_cast<int>(d.RawFileInstrumentType()); });
}

// 0 means a record without details, -1 no record or a failure. Valid detail indexes run from 0 to
// one below this count. Empty slots are counted too, though the detail functions answer -1 for
// them.
VELMOR_C_EXPORT int get_scan_dependents_count(int handle, int scan_number, int ms_order) {
  return Dependents(handle, "GetScanDependentsCount", scan_number, ms_order,
                    [](auto& d) { return static_cast<int>(d.ScanDependentDetailArray().size()); });
}

VELMOR_C_EXPORT int get_scan_dependent_detail_scan_index(int handle, int scan_number, int ms_order,
                                                         int detail_index) {
  return Detail(handle, "GetScanDependentDetailScanIndex", scan_number, ms_order, detail_index,
                [](const IScanDependentDetails& d) { return d.ScanIndex(); });
}

VELMOR_C_EXPORT int get_scan_dependent_detail_filter_string(int handle, int scan_number, int ms_order,
                                                            int detail_index, char* buffer, int buffer_size) {
  return Detail(handle, "GetScanDependentDetailFilterString", scan_number, ms_order, detail_index,
                [&](const IScanDependentDetails& d) {
                  // Reached only once the detail is found: a bad index with a zero buffer_size
                  // gives -1 without a line, a good index with the same size gives -1 with one.
                  if (buffer_size < 1) {
                    throw ArgumentOutOfRangeException("length", "The buffer must hold at least the terminating NUL.");
                  }
                  return TextCopy::CutToFit(d.FilterString(), buffer, buffer_size);
                });
}

// The caller has to supply a length large enough, since the result does not tell whether values
// were left out.
VELMOR_C_EXPORT int get_scan_dependent_detail_precursor_mass_array(int handle, int scan_number, int ms_order,
                                                                   int detail_index, double* buffer, int length) {
  return Detail(handle, "GetScanDependentDetailPrecursorMassArray", scan_number, ms_order, detail_index,
                [&](const IScanDependentDetails& d) { return CopyValues(d.PrecursorMassArray(), buffer, length); });
}

// Copied by the same rules as the precursor masses, but with a count of its own; the two counts
// are not compared here.
VELMOR_C_EXPORT int get_scan_dependent_detail_isolation_width_array(int handle, int scan_number, int ms_order,
                                                                    int detail_index, double* buffer, int length) {
  return Detail(handle, "GetScanDependentDetailIsolationWidthArray", scan_number, ms_order, detail_index,
                [&](const IScanDependentDetails& d) { return CopyValues(d.IsolationWidthArray(), buffer, length); });
}
