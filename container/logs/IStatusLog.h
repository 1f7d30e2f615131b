#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "container/logs/StatusLogEntry.h"
#include "data/records/IStatusLogEntry.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {
class DataDescriptors;
}

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

// The status log of a device: instrument readings stamped with retention times.
class IStatusLog {
 public:
  virtual ~IStatusLog() = default;
  // Records with distinct times (the keys of the time order), not all records.
  virtual std::int32_t Count() const = 0;
  virtual const std::shared_ptr<const DataModel::DataDescriptors>& DataDescriptors() const = 0;
  virtual DataModel::StatusLogEntry GetItem(double retentionTime) const = 0;
  virtual std::vector<DataModel::StatusLogEntry> GetItemValues(std::int32_t index) const = 0;
  virtual DataModel::StatusLogEntry GetStatusRecordByIndex(std::int32_t index) const = 0;
  virtual std::shared_ptr<Data::Interfaces::IStatusLogEntry> GetStatusLogEntryByIndex(std::int32_t index) const = 0;
  virtual std::shared_ptr<Data::Interfaces::IStatusLogEntry> GetStatusLogEntryByRetentionTime(
      double retentionTime) const = 0;
  // (label, item index) of every numeric item (types 1 and 5 to 11), in header order.
  virtual std::vector<std::pair<std::string, std::int32_t>> StatusLogPlottableData() const = 0;
  virtual std::shared_ptr<Data::Interfaces::IStatusLogEntry> GetSortedStatusLogEntryByIndex(
      std::int32_t index) const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
