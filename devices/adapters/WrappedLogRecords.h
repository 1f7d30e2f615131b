#pragma once
// Public copies of the log records: a status-log or trailer-extra record as label and text
// pairs, the item headers of a record type, one status-log field over the run, and an
// error-log entry.
#include <memory>
#include <string>
#include <vector>

#include "container/logs/ErrorLogItem.h"
#include "container/logs/StatusLogEntry.h"
#include "container/records/DataDescriptors.h"
#include "container/records/LabelValuePair.h"
#include "data/records/HeaderItem.h"
#include "data/records/IErrorLogEntry.h"
#include "data/records/ISingleValueStatusLog.h"
#include "data/records/LogEntry.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// Values are the display texts of the pairs' values (empty for headings and missing values).
class WrappedLogEntry : public Data::Business::LogEntry {
 public:
  explicit WrappedLogEntry(const std::shared_ptr<const StatusLogEntry>& statusLog);
  explicit WrappedLogEntry(const std::shared_ptr<const std::vector<LabelValuePair>>& trailerExtra);

 private:
  void CopyFrom(const std::vector<LabelValuePair>& pairs);
};

class WrappedHeaderItems {
 public:
  // One item per descriptor, in order, in the current culture with the list separator ",".
  static std::vector<std::shared_ptr<Data::Business::HeaderItem>> Create(
      const std::shared_ptr<const DataDescriptors>& dataDescriptors);
};

class WrappedSingleValueStatusLog : public Data::Interfaces::ISingleValueStatusLog {
 public:
  std::vector<double> Times() const override { return Times_; }
  std::vector<std::string> Values() const override { return Values_; }
  // The time and the first value's text of every entry; an entry without values is an
  // argument-out-of-range error and leaves this log as it was.
  void CopyFrom(const std::vector<StatusLogEntry>& entries);

 private:
  std::vector<double> Times_;
  std::vector<std::string> Values_;
};

class WrappedErrorLogEntry : public Data::Interfaces::IErrorLogEntry {
 public:
  // No entry: an empty message at time 0.
  explicit WrappedErrorLogEntry(const ErrorLogItem* entry);

  double RetentionTime() const override { return RetentionTime_; }
  std::string Message() const override { return Message_; }

 private:
  std::string Message_;
  double RetentionTime_ = 0.0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
