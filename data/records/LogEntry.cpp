/*
 * Builds a log entry from another source, rejecting null before the first read; the length is
 * copied, not counted from the arrays.
 */
#include "data/records/LogEntry.h"

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

LogEntry::LogEntry(const Interfaces::ILogEntryAccess* access) {
  if (access == nullptr) throw ArgumentNullException("access");
  labels_ = access->Labels();
  values_ = access->Values();
  length_ = access->Length();
}

}  // namespace VelmorPexton::Corvane::Data::Business
