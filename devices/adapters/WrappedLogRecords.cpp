/*
 * Copies log records out of the container types into the public ones. Both WrappedLogEntry
 * constructors feed one private CopyFrom, which splits the label and value pairs into two parallel
 * lists. WrappedSingleValueStatusLog is filled by a separate CopyFrom call after construction, and
 * calling it again replaces what it held.
 */
#include "devices/adapters/WrappedLogRecords.h"

#include "base/Exceptions.h"
#include "data/core/SharedArray.h"
#include "platform/Culture.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

WrappedLogEntry::WrappedLogEntry(const std::shared_ptr<const StatusLogEntry>& statusLog) {
  if (!statusLog) throw Data::ArgumentNullException("statusLog");
  CopyFrom(statusLog->ValuePairs);
}

WrappedLogEntry::WrappedLogEntry(const std::shared_ptr<const std::vector<LabelValuePair>>& trailerExtra) {
  if (!trailerExtra) throw Data::ArgumentNullException("trailerExtra");
  CopyFrom(*trailerExtra);
}

void WrappedLogEntry::CopyFrom(const std::vector<LabelValuePair>& pairs) {
  std::vector<std::string> labels;
  std::vector<std::string> values;
  labels.reserve(pairs.size());
  values.reserve(pairs.size());
  // Both lists grow by one per pair, so index i of the values belongs to index i of the labels.
  for (const auto& pair : pairs) {
    labels.push_back(pair.Label());
    values.push_back(pair.Value().ToString());
  }
  SetLength(static_cast<std::int32_t>(pairs.size()));
  SetLabels(Data::MakeSharedArray(std::move(labels)));
  SetValues(Data::MakeSharedArray(std::move(values)));
}

std::vector<std::shared_ptr<Data::Business::HeaderItem>> WrappedHeaderItems::Create(
    const std::shared_ptr<const DataDescriptors>& dataDescriptors) {
  if (!dataDescriptors) throw Data::ArgumentNullException("dataDescriptors");
  std::vector<std::shared_ptr<Data::Business::HeaderItem>> items;
  items.reserve(dataDescriptors->size());
  const std::string& culture = Platform::Culture::Current().Name();
  for (const auto& descriptor : *dataDescriptors) {
    // The stored data type is cast by number, so its codes must agree with those of
    // GenericDataTypes.
    auto item = std::make_shared<Data::Business::HeaderItem>(
        descriptor.Label(), static_cast<Data::GenericDataTypes>(descriptor.DataType()),
        descriptor.LengthOrPrecision(), descriptor.IsScientificNotation());
    item->SetCulture(culture, ",", {});
    items.push_back(std::move(item));
  }
  return items;
}

void WrappedSingleValueStatusLog::CopyFrom(const std::vector<StatusLogEntry>& entries) {
  std::vector<double> times;
  std::vector<std::string> values;
  times.reserve(entries.size());
  values.reserve(entries.size());
  for (const auto& entry : entries) {
    // Calling front() on an empty vector is undefined, so this check has to precede it. The lists
    // filled so far are locals, and the throw simply drops them.
    if (entry.ValuePairs.empty()) throw Data::ArgumentOutOfRangeException("entries");
    times.push_back(entry.RetentionTime);
    values.push_back(entry.ValuePairs.front().Value().ToString());
  }
  // Reached when all entries have been read, so times and values are replaced together and keep
  // equal lengths.
  Times_ = std::move(times);
  Values_ = std::move(values);
}

WrappedErrorLogEntry::WrappedErrorLogEntry(const ErrorLogItem* entry) {
  // The member initialisers already hold the empty message and time 0.
  if (!entry) return;
  Message_ = entry->ErrorText();
  RetentionTime_ = entry->RetentionTime();
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
