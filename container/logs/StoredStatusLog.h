#pragma once
// The status log of a device: a self-describing header, then n records of a binary32
// retention time followed by the header's items. n is the run header's status-log count.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "container/records/DataDescriptors.h"
#include "container/io/IMemoryReader.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/io/IViewCollectionManager.h"
#include "container/support/IRawObjectBase.h"
#include "container/support/IRealTimeAccess.h"
#include "container/logs/IStatusLog.h"
#include "container/records/LogDecoder.h"
#include "container/logs/SortedStatusLogCollection.h"
#include "container/logs/LogCounts.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class StatusLog : public Facade::Interfaces::IStatusLog,
                  public Facade::Interfaces::IRawObjectBase,
                  public Facade::Interfaces::IRealTimeAccess {
 public:
  // One record as typed values.
  class LocalLogEntry : public Data::Interfaces::IStatusLogEntry {
   public:
    LocalLogEntry(float time, std::vector<Data::DynamicValue> values) : time_(time), values_(std::move(values)) {}
    float Time() const override { return time_; }
    const std::vector<Data::DynamicValue>& Values() const override { return values_; }

   private:
    float time_;
    std::vector<Data::DynamicValue> values_;
  };

  // For building only: without a run header no records are loaded.
  StatusLog() = default;
  // A finished file's log, counted by `runHeader`.
  explicit StatusLog(std::shared_ptr<const LogCounts> counts);
  // The log of a file in acquisition: the header lies at the start of the writer's stream
  // `headerFileMapName`, the records from the start of `dataFileMapName`, and `counts` gives
  // the records announced. Nothing is read until RefreshViewOfFile.
  StatusLog(std::shared_ptr<const LogCounts> counts, std::shared_ptr<Readers::IViewCollectionManager> manager,
            const Platform::Guid& loaderId, std::int32_t fileRevision, std::string headerFileMapName,
            std::string dataFileMapName);
  ~StatusLog() override;

  // Loads the header and, when it has items, the records. The records are decoded later
  // through a window of a byte-array reader, or else through an in-memory copy of them.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                    std::int32_t fileRevision) override;
  // As Load, decoding the records straight from the shared reader.
  std::int64_t Load(std::shared_ptr<const Facade::Interfaces::IMemoryReader> reader, std::int64_t offset,
                    std::int32_t fileRevision);
  // Takes a header built elsewhere (the older single-file layout); the records then come from
  // LoadStatusLogEntries.
  void UseHeader(std::shared_ptr<const DataModel::DataDescriptors> header, std::int32_t fileRevision);
  // Reads the records at `offset`; returns their bytes. They must all lie in the data.
  std::int64_t LoadStatusLogEntries(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                                    std::int32_t fileRevision);
  std::int64_t LoadStatusLogEntries(std::shared_ptr<const Facade::Interfaces::IMemoryReader> reader,
                                    std::int64_t offset, std::int32_t fileRevision);

  std::int32_t Count() const override { return collection_.Count(); }
  const std::shared_ptr<const DataModel::DataDescriptors>& DataDescriptors() const override { return dataDescriptors_; }
  StatusLogEntry GetItem(double retentionTime) const override { return collection_.GetItem(retentionTime); }
  std::vector<StatusLogEntry> GetItemValues(std::int32_t index) const override {
    return collection_.GetItemValues(index);
  }
  // ArgumentException "index out of range" outside 0 to the run header's count − 1.
  StatusLogEntry GetStatusRecordByIndex(std::int32_t index) const override;
  std::shared_ptr<Data::Interfaces::IStatusLogEntry> GetStatusLogEntryByIndex(std::int32_t index) const override;
  std::shared_ptr<Data::Interfaces::IStatusLogEntry> GetStatusLogEntryByRetentionTime(
      double retentionTime) const override;
  std::vector<std::pair<std::string, std::int32_t>> StatusLogPlottableData() const override;
  std::shared_ptr<Data::Interfaces::IStatusLogEntry> GetSortedStatusLogEntryByIndex(std::int32_t index) const override;

  std::int32_t FileRevision() const noexcept override { return fileRevision_; }
  const std::string& HeaderFileMapName() const noexcept override { return headerFileMapName_; }
  const std::string& DataFileMapName() const noexcept override { return dataFileMapName_; }
  // A file in acquisition: reads the header once it is published, then, when the run header
  // announces more records than were read, every record it announces (read after the count).
  // A stream shorter than announced (or gone) keeps the records read before and answers
  // false.
  bool RefreshViewOfFile() override;
  // Records read by the last load.
  std::int32_t LoadedRecords() const noexcept { return loadedRecords_; }
  const SortedStatusLogCollection& Collection() const noexcept { return collection_; }
  const LogDecoder* Decoder() const noexcept { return decoder_.get(); }

  void Dispose();

 private:
  std::int64_t LoadHeader(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                          std::int32_t fileRevision);
  std::int32_t RecordsToLoad(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                             std::int64_t& bytes) const;
  // Reads the times and makes the handles of `count` records at `offset`; `records` holds
  // the stream position p at its position p − base.
  std::int64_t Fill(std::shared_ptr<const Facade::Interfaces::IMemoryReader> records, std::int64_t base,
                    std::int64_t offset, std::int32_t count);
  std::shared_ptr<Data::Interfaces::IStatusLogEntry> ToLocal(const SortedStatusLogCollection::BlobEntry& entry) const;

  SortedStatusLogCollection collection_;
  std::shared_ptr<const LogCounts> counts_;
  bool disposed_ = false;
  bool descriptorsLoaded_ = false;
  std::int32_t loadedRecords_ = 0;
  std::shared_ptr<const DataModel::DataDescriptors> dataDescriptors_;
  std::int32_t fileRevision_ = 0;
  std::shared_ptr<const LogDecoder> decoder_;
  // A file in acquisition.
  std::shared_ptr<Readers::IViewCollectionManager> manager_;
  Platform::Guid loaderId_;
  std::string headerFileMapName_;
  std::string dataFileMapName_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> acqHeaderViewer_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> acqDataViewer_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
