// The label/value records of the selected device as joined texts: status log, trailer extra,
// and the error log's items. Lists travel as one text whose items are joined with "|", header
// items as "<label>###TYPE###<type>###LEN###<length or precision>"; the Python module splits
// them again, so these forms are a contract with it.
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "capi/NativeApi.h"
#include "capi/NativeGuard.h"
#include "data/core/BusinessExceptions.h"
#include "data/records/HeaderItem.h"
#include "devices/access/RawFileAccessBase.h"

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Corvane::Mirevo::NativeGuard;
using VelmorPexton::Corvane::Data::SharedArray;
using VelmorPexton::Corvane::Data::Business::HeaderItem;
using VelmorPexton::Corvane::Data::Business::NoSelectedMsDeviceException;
using VelmorPexton::Corvane::Data::Interfaces::ILogEntryAccess;

namespace {

// A per-thread text that grew past this is given back after the call.
constexpr std::size_t kKeptTextCapacity = 1 << 16;

// Items are not escaped: an item holding "|" reads as two for a caller that splits.
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += '|';
    text += items[i];
  }
  return text;
}

std::string HeaderText(const std::vector<std::shared_ptr<HeaderItem>>& items) {
  std::vector<std::string> texts;
  texts.reserve(items.size());
  for (const auto& item : items) {
    if (!item) {
      texts.emplace_back();
      continue;
    }
    texts.push_back(fmt::format("{}###TYPE###{}###LEN###{}", item->Label(), static_cast<std::int32_t>(item->DataType()),
                                item->StringLengthOrPrecision()));
  }
  return Joined(texts);
}

// The full-length copy of an entry's texts; no entry or no texts: 0, the buffer untouched.
int EntryTexts(const std::shared_ptr<ILogEntryAccess>& entry, bool labels, char* buffer, int size) {
  if (!entry) return 0;
  const SharedArray<std::string> texts = labels ? entry->Labels() : entry->Values();
  if (!texts) return 0;
  return TextCopy::FullLength(Joined(*texts), buffer, size);
}

int StatusLogValuesForRt(int handle, double rt, char* buffer, int size) noexcept {
  return Call<int>(
      handle, "GetStatusLogValuesForRt", -1, -1, ErrorLine{"GetStatusLogValuesForRt (fallback -1)"},
      [&](FileState& s) { return EntryTexts(Raw(s).GetStatusLogForRetentionTime(rt), false, buffer, size); });
}

template <class Read>
int TrailerTexts(int handle, const char* name, const char* head, const char* origin, Read read) noexcept {
  return Call<int>(handle, name, -1, -1, ErrorLineFull{head, origin}, [&](FileState& s) { return read(Raw(s)); });
}

// The full-length copy of a header's items.
template <class Read>
int HeaderTexts(int handle, const char* name, const char* head, char* buffer, int size, Read read) noexcept {
  return Call<int>(handle, name, -1, -1, ErrorLine{head},
                   [&](FileState& s) { return TextCopy::FullLength(HeaderText(read(Raw(s))), buffer, size); });
}

}  // namespace

// Status log.

VELMOR_C_EXPORT int get_status_log_values_for_rt(int handle, double rt, char* buffer, int buffer_size) {
  return StatusLogValuesForRt(handle, rt, buffer, buffer_size);
}

VELMOR_C_EXPORT int get_status_log_values(int handle, int scan_number, char* buffer, int buffer_size) {
  double rt = 0.0;
  const int found = Call<int>(handle, "GetStatusLogValues", -1, -1, ErrorLine{"GetStatusLogValues (fallback -1)"},
                              [&](FileState& s) {
                                rt = Raw(s).RetentionTimeFromScanNumber(scan_number);
                                return 0;
                              });
  if (found < 0) return found;
  return StatusLogValuesForRt(handle, rt, buffer, buffer_size);
}

VELMOR_C_EXPORT int get_status_log_header(int handle, char* buffer, int buffer_size) {
  return HeaderTexts(handle, "GetStatusLogHeader", "GetStatusLogHeader (fallback -1)", buffer, buffer_size,
                     [](auto& raw) { return raw.GetStatusLogHeaderInformation(); });
}

VELMOR_C_EXPORT int get_status_log_count(int handle) {
  return Call<int>(handle, "GetStatusLogCount", -1, -1,
                   ErrorLineFull{"Exception in GetStatusLogCount (fallback -1)", "get_status_log_count"},
                   [](FileState& s) { return Raw(s).GetStatusLogEntriesCount(); });
}

// Trailer extra.

VELMOR_C_EXPORT int get_trailer_extra_values(int handle, int scan_number, char* buffer, int buffer_size) {
  return Call<int>(
      handle, "GetTrailerExtraValues", -1, -1,
      ErrorLineFull{"Exception in GetTrailerExtraValues (fallback -1)", "get_trailer_extra_values"},
      [&](FileState& s) {
        // The entry's value texts, without making its labels: callers read the values of
        // every scan. A device without a trailer fails as the entry does, naming the entry's
        // member.
        auto& raw = Raw(s);
        try {
          if (s.Access != nullptr) {
            // Written from the record's bytes into one text kept per thread.
            thread_local std::string text;
            text.clear();
            s.Access->AppendTrailerExtraValueTexts(scan_number, text);
            const int n = TextCopy::FullLength(text, buffer, buffer_size);
            if (text.capacity() > kKeptTextCapacity) std::string().swap(text);
            return n;
          }
          return TextCopy::FullLength(Joined(raw.GetTrailerExtraValues(scan_number, true)), buffer, buffer_size);
        } catch (const NoSelectedMsDeviceException&) {
          return EntryTexts(raw.GetTrailerExtraInformation(scan_number), false, buffer, buffer_size);
        }
      });
}

VELMOR_C_EXPORT int get_trailer_extra_labels(int handle, int scan_number, char* buffer, int buffer_size) {
  return TrailerTexts(handle, "GetTrailerExtraLabels", "Exception in GetTrailerExtraLabels (fallback -1)",
                      "get_trailer_extra_labels", [&](auto& raw) {
                        return EntryTexts(raw.GetTrailerExtraInformation(scan_number), true, buffer, buffer_size);
                      });
}

VELMOR_C_EXPORT int get_trailer_extra_header(int handle, char* buffer, int buffer_size) {
  return HeaderTexts(handle, "GetTrailerExtraHeader", "GetTrailerExtraHeader (fallback -1)", buffer, buffer_size,
                     [](auto& raw) { return raw.GetTrailerExtraHeaderInformation(); });
}

VELMOR_C_EXPORT int get_trailer_extra_count(int handle) {
  return Call<int>(handle, "GetTrailerExtraCount", -1, -1,
                   ErrorLineFull{"Exception in GetTrailerExtraCount (fallback -1)", "get_trailer_extra_count"},
                   [](FileState& s) { return static_cast<int>(Raw(s).GetTrailerExtraHeaderInformation().size()); });
}

// Error log.

VELMOR_C_EXPORT int get_error_log_items_count(int handle) {
  return Plain<int>(handle, "GetErrorLogItemsCount", -1,
                    [](FileState& s) { return Require(Raw(s).RunHeaderEx()).ErrorLogCount(); });
}

VELMOR_C_EXPORT int get_error_log_item_message(int handle, int index, char* buffer, int buffer_size) {
  return Plain<int>(handle, "GetErrorLogItemMessage", -1, [&](FileState& s) -> int {
    const auto item = Raw(s).GetErrorLogItem(index);
    if (!item) return -1;
    const std::string message = item->Message();
    // An item without a message is no message; the text is never cut.
    if (message.empty()) return -1;
    return TextCopy::WholeOrNothing(message, buffer, buffer_size);
  });
}

VELMOR_C_EXPORT double get_error_log_item_retention_time(int handle, int index) {
  return Plain<double>(handle, "GetErrorLogItemRetentionTime", -1.0,
                       [&](FileState& s) { return Require(Raw(s).GetErrorLogItem(index)).RetentionTime(); });
}
