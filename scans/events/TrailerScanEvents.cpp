/*
 * Turns a stream of per-scan event records into a list of distinct events and a table that maps
 * each scan position to one of them. Load sizes the tables, then either takes their contents from
 * a side file or has ReadEvents decode batches and hand them to Deduplicate, on a worker thread
 * for long runs. Batches reach Deduplicate in ascending scan order, so unique numbers follow first
 * appearance. RefreshViewOfFile switches the object to real-time mode for good, after which Load
 * can append from nextRecord_ and undoes its additions if reading fails.
 */
#include "scans/events/TrailerScanEvents.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include <tbb/parallel_for.h>

#include "base/Exceptions.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/ReaderExtensionMethods.h"
#include "scans/events/ExportDeviceMetadata.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

namespace {
// A bounded FIFO whose either side can stop the other: Close ends the input normally,
// Cancel wakes a waiting producer or consumer at once.
template <typename T>
class BoundedQueue {
 public:
  explicit BoundedQueue(std::size_t bound) : bound_(bound) {}
  // Blocks while the queue is full. A false answer means the queue was cancelled and the item
  // dropped, so the producer should stop.
  bool Push(T item) {
    std::unique_lock lock(mutex_);
    notFull_.wait(lock, [&] { return cancelled_ || items_.size() < bound_; });
    if (cancelled_) return false;
    items_.push_back(std::move(item));
    notEmpty_.notify_one();
    return true;
  }
  std::optional<T> Pop() {
    std::unique_lock lock(mutex_);
    notEmpty_.wait(lock, [&] { return cancelled_ || closed_ || !items_.empty(); });
    // After Close the remaining items are still handed out, and only an empty queue ends the
    // input; after Cancel whatever is left is abandoned.
    if (cancelled_ || items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    notFull_.notify_one();
    return item;
  }
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    notEmpty_.notify_all();
  }
  // Both conditions are notified because either side may be the one asleep: the producer on a full
  // queue, the consumer on an empty one.
  void Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    notEmpty_.notify_all();
    notFull_.notify_all();
  }

 private:
  std::size_t bound_;
  std::mutex mutex_;
  std::condition_variable notFull_;
  std::condition_variable notEmpty_;
  std::deque<T> items_;
  bool closed_ = false;
  bool cancelled_ = false;
};
}  // namespace

TrailerScanEvents::TrailerScanEvents(std::shared_ptr<const DataModel::ScanEventsRunHeaderInfo> runHeader,
                                     std::int32_t fileRevision)
    : runHeader_(std::move(runHeader)), fileRevision_(fileRevision) {}

// Decodes up to BatchSize events from `position`, which it moves past them. With n = 4500 the
// batches start at 0, 2000 and 4000, and the last one holds 500 events.
TrailerScanEvents::Batch TrailerScanEvents::ReadBatch(const Facade::Interfaces::IMemoryReader& reader,
                                                      std::int64_t streamStart, std::int64_t& position,
                                                      std::int32_t first, std::int32_t n, std::int32_t fileRevision) {
  Batch batch;
  batch.First = first;
  const std::int32_t count = std::min(BatchSize, n - first);
  batch.Events.reserve(static_cast<std::size_t>(count));
  for (std::int32_t k = first; k < first + count; ++k) {
    auto event = std::make_shared<ScanEvent>(runHeader_->FilterMassPrecision(), -1);
    const std::int64_t start = position;
    // The length that Load returns is what locates the next event, so the stream has to be decoded
    // in sequence.
    position += event->Load(reader, position, fileRevision);
    // Filled in before the batch is queued, in a slot that already exists: the worker then reads a
    // finished entry, and the vector does not reallocate while both threads use it.
    eventAddressTable_[static_cast<std::size_t>(k)] = {start - streamStart, position - streamStart};
    batch.Events.push_back(std::move(event));
  }
  return batch;
}

// Looks each event up in sorted_ by binary search; a match lends its number, otherwise the event
// becomes a new distinct one. Starting from empty tables, events A, B, A at positions 0 to 2 give
// the index table 0, 1, 0 and two distinct events.
void TrailerScanEvents::Deduplicate(std::int32_t first, const std::vector<std::shared_ptr<ScanEvent>>& events) {
  std::int32_t k = first;
  for (const auto& event : events) {
    const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), event,
                                     [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
    if (at != sorted_.end() && (*at)->CompareTo(*event) == 0) {
      indexToUniqueEvents_[static_cast<std::size_t>(k)] = (*at)->UniqueScanEventIndex();
    } else {
      const auto u = static_cast<std::int32_t>(uniqueEvents_.size());
      // The number has to be set before the event enters sorted_: later duplicates read it there,
      // and the rollback in Load uses it to choose what to remove.
      event->SetUniqueScanEventIndex(u);
      // Events handed over already decoded have no address table, so their span is stored as 0 to
      // 0.
      const auto& address = eventAddressTable_.empty() ? std::pair<std::int64_t, std::int64_t>{0, 0}
                                                       : eventAddressTable_[static_cast<std::size_t>(k)];
      uniqueScanEventIndices_.emplace_back(address.first, address.second, k);
      uniqueEvents_.push_back(event);
      // sorted_ has not changed since the search, so `at` is still valid, and inserting there
      // keeps the order that the next search relies on.
      sorted_.insert(at, event);
      indexToUniqueEvents_[static_cast<std::size_t>(k)] = u;
    }
    ++k;
  }
}

// Works on local vectors and touches the members only after every check has passed, so a false
// answer leaves the caller free to read the stream instead. On success sorted_ and
// eventAddressTable_ stay empty.
bool TrailerScanEvents::LoadFromSideFile(const Facade::Interfaces::IMemoryReader& reader, std::int64_t streamStart,
                                         std::int32_t n, std::int32_t fileRevision) {
  std::vector<ExportDeviceMetadata::Entry> entries;
  std::vector<std::int32_t> indices(static_cast<std::size_t>(n), 0);
  if (!ExportDeviceMetadata::ImportTrailScanEventIndicesInfo(reader, entries, indices)) return false;
  // A side file is outside input that nothing ties to this raw file: it is used only when
  // every index names an entry and every entry lies inside the stream and decodes exactly to
  // its span; otherwise the stream is read instead.
  const std::int64_t streamBytes = reader.BytesAvailable(streamStart);
  for (const auto& [position, start, end] : entries) {
    if (position < 0 || position >= n || start < 0 || end <= start || end > streamBytes) return false;
  }
  for (std::int32_t index : indices) {
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return false;
  }
  std::vector<std::shared_ptr<ScanEvent>> events(entries.size());
  // Several tasks may report a failure at the same time, hence the atomic; each task otherwise
  // writes only its own slot of `events`.
  std::atomic<bool> failed{false};
  tbb::parallel_for(std::size_t{0}, entries.size(), [&](std::size_t i) {
    try {
      const auto& [position, start, end] = entries[i];
      auto event = std::make_shared<ScanEvent>(runHeader_->FilterMassPrecision(), -1);
      if (event->Load(reader, streamStart + start, fileRevision) != end - start) failed = true;
      events[i] = std::move(event);
    } catch (const Data::Exception&) {
      failed = true;
    }
  });
  if (failed) return false;
  uniqueScanEventIndices_.clear();
  // The entries come as (position, start, end) and are stored as (start, end, position).
  for (const auto& [position, start, end] : entries) uniqueScanEventIndices_.emplace_back(start, end, position);
  uniqueEvents_ = std::move(events);
  indexToUniqueEvents_ = std::move(indices);
  loadedFromSideFile_ = true;
  return true;
}

std::int64_t TrailerScanEvents::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                                     std::int32_t fileRevision) {
  fileRevision_ = fileRevision;
  const std::int32_t n = runHeader_ ? runHeader_->NumTrailerScanEvents() : 0;
  // Appending continues after the events read before; a table read from the side file knows
  // no position to continue from and is read afresh.
  const bool append = realTimeMode_ && !indexToUniqueEvents_.empty() && !uniqueEvents_.empty() && !loadedFromSideFile_;
  // A full load starts from empty tables, even when it then finds no events to read.
  if (!append) {
    uniqueEvents_.clear();
    uniqueScanEventIndices_.clear();
    sorted_.clear();
    eventAddressTable_.clear();
    loadedFromSideFile_ = false;
    if (n <= 0) {
      indexToUniqueEvents_.clear();
      return 0;
    }
  }
  reader.ReadInt(offset);
  // Stored addresses count from here, past the leading int32, whose value is not used: the number
  // of events comes from the run header.
  const std::int64_t streamStart = offset + 4;
  const std::int32_t first = append ? ScanIndexCount() : 0;
  if (n <= first) return 4;
  std::int64_t position = append ? nextRecord_ : streamStart;
  // Every stored event takes at least its fixed record.
  if (reader.BytesAvailable(position) / 24 < n - first) {
    // Thrown before the tables grow, so an announced count that the stream cannot hold does not
    // lead to a huge allocation. With 100 bytes left, 100 / 24 gives 4, and 5 announced events are
    // refused.
    Facade::Interfaces::ReaderErrors::ThrowOutOfRange(position, static_cast<std::uint64_t>(n - first) * 24,
                                                      reader.BytesAvailable(position));
  }
  const std::size_t uniqueBefore = uniqueEvents_.size();
  if (append) {
    // Resizing keeps the entries of earlier scans and adds zero placeholders that ReadBatch and
    // Deduplicate overwrite.
    indexToUniqueEvents_.resize(static_cast<std::size_t>(n), 0);
    eventAddressTable_.resize(static_cast<std::size_t>(n), {0, 0});
  } else {
    indexToUniqueEvents_.assign(static_cast<std::size_t>(n), 0);
    // The side file describes a finished file; events still being acquired are read.
    if (!realTimeMode_ && LoadFromSideFile(reader, streamStart, n, fileRevision)) {
      nextRecord_ = streamStart;
      return 4;
    }
    eventAddressTable_.assign(static_cast<std::size_t>(n), {0, 0});
  }
  try {
    ReadEvents(reader, streamStart, position, first, n, fileRevision);
  } catch (...) {
    // The tables go back to the events read before.
    indexToUniqueEvents_.resize(static_cast<std::size_t>(first));
    eventAddressTable_.resize(static_cast<std::size_t>(first));
    uniqueEvents_.resize(uniqueBefore);
    // Deduplicate adds the address before the event, so this list can be one longer than
    // uniqueEvents_; the minimum makes sure that the resize only ever shortens it.
    uniqueScanEventIndices_.resize(std::min(uniqueScanEventIndices_.size(), uniqueBefore));
    const auto kept = static_cast<std::int32_t>(uniqueBefore);
    std::erase_if(sorted_, [kept](const auto& event) { return event->UniqueScanEventIndex() >= kept; });
    throw;
  }
  // Reached only when every event was read, so after a failure the next append starts again at the
  // old position.
  nextRecord_ = position;
  return 4;
}

void TrailerScanEvents::ReadEvents(const Facade::Interfaces::IMemoryReader& reader, std::int64_t streamStart,
                                   std::int64_t& position, std::int32_t first, std::int32_t n,
                                   std::int32_t fileRevision) {
  // Up to PipelineThreshold events are handled on the calling thread, batch by batch; from 20000
  // on, decoding and de-duplication overlap.
  if (n - first <= PipelineThreshold) {
    for (std::int32_t k = first; k < n; k += BatchSize) {
      const Batch batch = ReadBatch(reader, streamStart, position, k, n, fileRevision);
      Deduplicate(batch.First, batch.Events);
    }
    return;
  }
  // At most QueueBound batches wait here, 20 * 2000 = 40000 events, which limits memory when
  // decoding outpaces the worker.
  BoundedQueue<Batch> queue(QueueBound);
  std::exception_ptr workerFailure;
  std::thread worker([&] {
    try {
      while (auto batch = queue.Pop()) Deduplicate(batch->First, batch->Events);
    } catch (...) {
      // An exception that left the thread function would terminate the process, so it is kept for
      // the caller. Cancelling then releases a producer that may be waiting on a full queue.
      workerFailure = std::current_exception();
      queue.Cancel();
    }
  });
  std::exception_ptr producerFailure;
  try {
    for (std::int32_t k = first; k < n; k += BatchSize) {
      if (!queue.Push(ReadBatch(reader, streamStart, position, k, n, fileRevision))) break;
    }
    // Also reached after a refused Push; closing a cancelled queue changes nothing for the worker.
    queue.Close();
  } catch (...) {
    producerFailure = std::current_exception();
    queue.Cancel();
  }
  // The join must come before any rethrow: destroying a joinable thread terminates the process,
  // and the rollback in Load needs the worker to have stopped changing the tables.
  worker.join();
  if (producerFailure) std::rethrow_exception(producerFailure);
  if (workerFailure) std::rethrow_exception(workerFailure);
}

TrailerScanEvents::TrailerScanEvents(std::shared_ptr<const DataModel::ScanEventsRunHeaderInfo> runHeader,
                                     std::int32_t fileRevision, const Platform::Guid& loaderId)
    : TrailerScanEvents(std::move(runHeader), fileRevision) {
  loaderId_ = loaderId;
  // Reads the member because the parameter was already moved from by the delegated constructor. A
  // name still empty here is fetched again by RefreshViewOfFile.
  if (runHeader_) dataFileMapName_ = runHeader_->TrailerScanEventsFilename();
}

TrailerScanEvents::~TrailerScanEvents() { Dispose(); }

bool TrailerScanEvents::RefreshViewOfFile() {
  if (disposed_) return false;
  realTimeMode_ = true;
  try {
    // The count first: every event it announces was written before it.
    const std::int32_t n = runHeader_ ? runHeader_->NumTrailerScanEvents() : 0;
    // Nothing new was announced, which counts as success and leaves the view alone.
    if (n <= ScanIndexCount()) return true;
    if (dataFileMapName_.empty() && runHeader_) dataFileMapName_ = runHeader_->TrailerScanEventsFilename();
    // The events are decoded: nothing reads through the view before this one any more.
    return Readers::MemoryMappedFileHelper::ReadAcquisitionViewer(loaderId_, dataFileMapName_, acqTrailScanEventViewer_,
                                                                  [&](const auto& viewer) {
                                                                    Load(*viewer, 0, fileRevision_);
                                                                    return true;
                                                                  });
  } catch (const std::exception&) {
    return false;
  }
}

void TrailerScanEvents::Dispose() {
  if (disposed_) return;
  // Makes a second call, such as the destructor's after an explicit Dispose, do nothing, and makes
  // later refreshes answer false. The decoded tables stay readable.
  disposed_ = true;
  Readers::MemoryMappedFileHelper::ReleaseAcquisitionViewer(acqTrailScanEventViewer_);
}

void TrailerScanEvents::Load(const std::vector<std::shared_ptr<ScanEvent>>& events) {
  uniqueEvents_.clear();
  uniqueScanEventIndices_.clear();
  sorted_.clear();
  eventAddressTable_.clear();
  const std::int32_t n = runHeader_ ? runHeader_->NumTrailerScanEvents() : 0;
  if (n <= 0) {
    indexToUniqueEvents_.clear();
    return;
  }
  if (events.size() < static_cast<std::size_t>(n)) {
    throw Data::IndexOutOfRangeException("Index was outside the bounds of the array.");
  }
  indexToUniqueEvents_.assign(static_cast<std::size_t>(n), 0);
  // Events beyond the run header's count are ignored. The pointers are shared, so the caller's own
  // event objects receive the unique numbers.
  Deduplicate(0, std::vector<std::shared_ptr<ScanEvent>>(events.begin(), events.begin() + n));
}

std::int32_t TrailerScanEvents::GetUniqueEventsIndex(std::int32_t index) const noexcept {
  if (index < 0 || index >= ScanIndexCount()) return -1;
  return indexToUniqueEvents_[static_cast<std::size_t>(index)];
}

// Goes through the index table, so scan positions with equal events return the same shared object.
std::shared_ptr<ScanEvent> TrailerScanEvents::GetEvent(std::int32_t index) const {
  const std::int32_t u = GetUniqueEventsIndex(index);
  if (u < 0 || static_cast<std::size_t>(u) >= uniqueEvents_.size()) {
    throw Data::ArgumentOutOfRangeException("index");
  }
  return uniqueEvents_[static_cast<std::size_t>(u)];
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
