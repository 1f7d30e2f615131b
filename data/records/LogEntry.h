#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "data/records/ILogEntryAccess.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Business {

// One record of a status log, trailer-extra record or tune-data record as label and
// display-text pairs.
class LogEntry : public Interfaces::ILogEntryAccess {
 public:
  // No arrays, no entries.
  LogEntry() = default;
  // Takes over the source's arrays themselves (not copies) and its length. Throws
  // ArgumentNullException("access") when there is no source.
  explicit LogEntry(const Interfaces::ILogEntryAccess* access);

  SharedArray<std::string> Labels() const override { return labels_; }
  void SetLabels(SharedArray<std::string> value) { labels_ = std::move(value); }
  SharedArray<std::string> Values() const override { return values_; }
  void SetValues(SharedArray<std::string> value) { values_ = std::move(value); }
  std::int32_t Length() const override { return length_; }
  void SetLength(std::int32_t value) { length_ = value; }

 private:
  SharedArray<std::string> labels_;
  SharedArray<std::string> values_;
  std::int32_t length_ = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
