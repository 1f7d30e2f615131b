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
#include "container/io/IReadWriteAccessor.h"
#include "container/io/IViewCollectionManager.h"
#include "container/support/IRawObjectBase.h"
#include "container/support/IRealTimeAccess.h"
#include "container/logs/LogCounts.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class ErrorLog : public Facade::Interfaces::IErrorLog,
                 public Facade::Interfaces::IRawObjectBase,
                 public Facade::Interfaces::IRealTimeAccess {
 public:
  // Decoding with a reader that prefers large reads goes through blocks of this size, each
  // ending its decoding at the first entry that reaches the block's last kChunkTail bytes.
  static constexpr std::int32_t kChunkSize = 1'048'576;
  static constexpr std::int32_t kChunkTail = 2'048;

  ErrorLog() = default;
  explicit ErrorLog(std::shared_ptr<const LogCounts> counts);
  // The log of a file in acquisition, laid out as stored from the start of the writer's
  // stream `dataFileMapName`; `counts` gives the entries announced. Nothing is read until
  // RefreshViewOfFile.
  ErrorLog(std::shared_ptr<const LogCounts> counts, std::shared_ptr<Readers::IViewCollectionManager> manager,
           const Platform::Guid& loaderId, std::int32_t fileRevision, std::string dataFileMapName);
  ~ErrorLog() override;

  // Reads the entries into a list sorted by time (entries of equal times keep file order);
  // returns the bytes consumed. A count of 0 or less reads only the leading word. A load that
  // fails leaves the entries as they were.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                    std::int32_t fileRevision) override;

  std::int32_t Count() const override { return static_cast<std::int32_t>(items_.size()); }
  // ArgumentOutOfRangeException for "index" outside the list.
  const ErrorLogItem& GetItem(std::int32_t index) const override;
  const std::vector<ErrorLogItem>& Items() const noexcept { return items_; }
  std::int32_t FileRevision() const noexcept override { return fileRevision_; }
  // The log has no header map.
  const std::string& HeaderFileMapName() const noexcept override { return headerFileMapName_; }
  const std::string& DataFileMapName() const noexcept override { return dataFileMapName_; }
  // A file in acquisition: when the run header announces more entries than were read, reads
  // the whole log again, after the count. A stream shorter than announced (or gone) keeps the
  // entries read before and answers false.
  bool RefreshViewOfFile() override;
  // Entries read by the last load.
  std::int32_t LoadedEntries() const noexcept { return logEntriesLoaded_; }

  void Dispose();

 private:
  static std::int64_t ReadDirect(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position,
                                 std::int32_t count, std::vector<ErrorLogItem>& items);
  static std::int64_t ReadChunked(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position,
                                  std::int32_t count, std::vector<ErrorLogItem>& items);

  std::vector<ErrorLogItem> items_;
  std::shared_ptr<const LogCounts> counts_;
  bool disposed_ = false;
  std::int32_t logEntriesLoaded_ = 0;
  std::int32_t fileRevision_ = 0;
  // A file in acquisition.
  std::shared_ptr<Readers::IViewCollectionManager> manager_;
  Platform::Guid loaderId_;
  std::string headerFileMapName_;
  std::string dataFileMapName_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> acqDataViewer_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
