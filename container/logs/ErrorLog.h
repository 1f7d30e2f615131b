#pragma once
// The error log of a device: a leading 32-bit word (not used when reading), then entries of a
// binary32 retention time and a stored-string message. The entry count is the run header's
// error-log count.
#include <cstdint>
#include <memory>
#include <vector>

#include "container/logs/ErrorLogItem.h"
#include "container/logs/IErrorLog.h"
#include "container/io/IMemoryReader.h"
#include "container/support/IRawObjectBase.h"
#include "container/logs/LogCounts.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class ErrorLog : public Facade::Interfaces::IErrorLog, public Facade::Interfaces::IRawObjectBase {
 public:
  // Decoding with a reader that prefers large reads goes through blocks of this size, each
  // ending its decoding at the first entry that reaches the block's last kChunkTail bytes.
  static constexpr std::int32_t kChunkSize = 1'048'576;
  static constexpr std::int32_t kChunkTail = 2'048;

  ErrorLog() = default;
  explicit ErrorLog(std::shared_ptr<const LogCounts> counts);

  // Reads the entries into a list sorted by time (entries of equal times keep file order);
  // returns the bytes consumed. A count of 0 or less reads only the leading word.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                    std::int32_t fileRevision) override;

  std::int32_t Count() const override { return static_cast<std::int32_t>(items_.size()); }
  // ArgumentOutOfRangeException for "index" outside the list.
  const ErrorLogItem& GetItem(std::int32_t index) const override;
  const std::vector<ErrorLogItem>& Items() const noexcept { return items_; }
  std::int32_t FileRevision() const noexcept { return fileRevision_; }

  void Dispose() { disposed_ = true; }

 private:
  std::int64_t ReadDirect(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t count);
  std::int64_t ReadChunked(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t count);

  std::vector<ErrorLogItem> items_;
  std::shared_ptr<const LogCounts> counts_;
  bool disposed_ = false;
  std::int32_t logEntriesLoaded_ = 0;
  std::int32_t fileRevision_ = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
