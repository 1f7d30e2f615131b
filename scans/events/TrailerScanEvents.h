#pragma once
// The per-scan trailer scan events of a device, reduced to the distinct events and a table
// from scan position to distinct event. Large runs decode on the calling thread while one
// worker de-duplicates; a valid side file next to the raw file replaces the decoding of
// repeated events.
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/support/IRealTimeAccess.h"
#include "platform/Guid.h"
#include "scans/events/ScanEvent.h"
#include "scans/events/ScanEventsRunHeaderInfo.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

class TrailerScanEvents : public Facade::Interfaces::IRealTimeAccess {
 public:
  // (start, end, scan position) of each distinct event, start and end counted from the first
  // event of the stream.
  using UniqueScanEventIndex = std::tuple<std::int64_t, std::int64_t, std::int32_t>;
  static constexpr std::int32_t BatchSize = 2000;
  static constexpr std::int32_t PipelineThreshold = 19999;
  static constexpr std::size_t QueueBound = 20;

  explicit TrailerScanEvents(std::shared_ptr<const DataModel::ScanEventsRunHeaderInfo> runHeader,
                             std::int32_t fileRevision = 66);
  // The table of a file in acquisition, read from the writer's trailer stream (the run
  // header's TrailerScanEventsFilename) by RefreshViewOfFile.
  TrailerScanEvents(std::shared_ptr<const DataModel::ScanEventsRunHeaderInfo> runHeader, std::int32_t fileRevision,
                    const Platform::Guid& loaderId);
  ~TrailerScanEvents() override;
  TrailerScanEvents(const TrailerScanEvents&) = delete;
  TrailerScanEvents& operator=(const TrailerScanEvents&) = delete;

  // Reads the stream at `offset` (an unused int32, then the events); 4 when events were read,
  // 0 when the run header has none. A failure while reading ends the load with that failure.
  // Once refreshed (a file in acquisition), a load reads only the events after those read
  // before, from the same stream, and de-duplicates them against all earlier events; a load
  // that fails then leaves the tables as they were.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset, std::int32_t fileRevision);
  // Builds the tables from decoded events (fewer than the run header's count is an index error).
  void Load(const std::vector<std::shared_ptr<ScanEvent>>& events);

  // The event of scan position `index`; out of range is an argument-out-of-range error.
  std::shared_ptr<ScanEvent> GetEvent(std::int32_t index) const;
  // -1 when `index` is outside the table.
  std::int32_t GetUniqueEventsIndex(std::int32_t index) const noexcept;

  std::int32_t ScanIndexCount() const noexcept { return static_cast<std::int32_t>(indexToUniqueEvents_.size()); }
  const std::vector<std::int32_t>& IndexToUniqueScanEvents() const noexcept { return indexToUniqueEvents_; }
  const std::vector<UniqueScanEventIndex>& UniqueScanEventIndices() const noexcept { return uniqueScanEventIndices_; }
  const std::vector<std::pair<std::int64_t, std::int64_t>>& EventAddressTable() const noexcept {
    return eventAddressTable_;
  }
  std::int32_t UniqueEventsCount() const noexcept { return static_cast<std::int32_t>(uniqueEvents_.size()); }
  const std::vector<std::shared_ptr<ScanEvent>>& UniqueEvents() const noexcept { return uniqueEvents_; }
  std::int32_t FileRevision() const noexcept override { return fileRevision_; }
  const std::string& HeaderFileMapName() const noexcept override { return headerFileMapName_; }
  const std::string& DataFileMapName() const noexcept override { return dataFileMapName_; }
  // A file in acquisition: reads the events the run header announces beyond those read, after
  // the count. A stream shorter than announced (or gone) keeps the tables and answers false.
  bool RefreshViewOfFile() override;
  void Dispose();
  // Whether the last load took its tables from the side file.
  bool LoadedFromSideFile() const noexcept { return loadedFromSideFile_; }

 protected:
  // De-duplicates the events of scan positions `first` onward; on the worker for large runs.
  // Virtual so that a failing worker can be exercised: its failure must end the load.
  virtual void Deduplicate(std::int32_t first, const std::vector<std::shared_ptr<ScanEvent>>& events);

 private:
  struct Batch {
    std::int32_t First = 0;
    std::vector<std::shared_ptr<ScanEvent>> Events;
  };
  Batch ReadBatch(const Facade::Interfaces::IMemoryReader& reader, std::int64_t streamStart, std::int64_t& position,
                  std::int32_t first, std::int32_t n, std::int32_t fileRevision);
  // Reads and de-duplicates the events of positions first to n - 1 from `position` on.
  void ReadEvents(const Facade::Interfaces::IMemoryReader& reader, std::int64_t streamStart, std::int64_t& position,
                  std::int32_t first, std::int32_t n, std::int32_t fileRevision);
  bool LoadFromSideFile(const Facade::Interfaces::IMemoryReader& reader, std::int64_t streamStart, std::int32_t n,
                        std::int32_t fileRevision);

  std::shared_ptr<const DataModel::ScanEventsRunHeaderInfo> runHeader_;
  std::int32_t fileRevision_;
  std::vector<UniqueScanEventIndex> uniqueScanEventIndices_;
  std::vector<std::pair<std::int64_t, std::int64_t>> eventAddressTable_;
  std::vector<std::int32_t> indexToUniqueEvents_;
  std::vector<std::shared_ptr<ScanEvent>> uniqueEvents_;
  // The distinct events in CompareTo order, for binary search.
  std::vector<std::shared_ptr<ScanEvent>> sorted_;
  std::int64_t nextRecord_ = 0;
  bool loadedFromSideFile_ = false;
  // A file in acquisition.
  bool disposed_ = false;
  bool realTimeMode_ = false;
  Platform::Guid loaderId_;
  std::string headerFileMapName_;
  std::string dataFileMapName_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> acqTrailScanEventViewer_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
