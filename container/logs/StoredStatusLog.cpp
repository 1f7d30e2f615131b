/*
 * Loads a device's status log, a header describing the items followed by fixed-size records, and
 * answers queries by file position, time order or nearest time. Loading goes from LoadHeader
 * through RecordsToLoad, which checks the size, to Fill, which notes the time and position of each
 * record; the values are decoded only when a query asks for them. The reader behind the records
 * must therefore outlive loading, so it is shared, windowed or copied. RefreshViewOfFile takes the
 * same path for a file in acquisition, and the header must be in place before the records.
 */
#include "container/logs/StoredStatusLog.h"

#include <fmt/format.h>

#include <algorithm>

#include "container/io/IReadWriteAccessor.h"
#include "container/io/InPlaceReader.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Facade::Interfaces::IMemoryReader;
using FileIoStructs::DataTypes;

namespace {

// Largest piece per read: 2^30 bytes still fit the 32-bit length handed to ReadLargeData. A range
// of 2.5 * 2^30 bytes is copied in three reads.
constexpr std::int32_t kCopyChunk = 1 << 30;

// The bytes of [offset, offset + size) of the reader in one in-memory block.
std::vector<std::uint8_t> CopyRange(const IMemoryReader& reader, std::int64_t offset, std::int64_t size) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  for (std::int64_t done = 0; done < size;) {
    const auto take = static_cast<std::int32_t>(std::min<std::int64_t>(size - done, kCopyChunk));
    const auto chunk = reader.ReadLargeData(offset + done, take);
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    done += take;
  }
  return bytes;
}

}  // namespace

StatusLog::StatusLog(std::shared_ptr<const LogCounts> counts) : counts_(std::move(counts)) {
  if (!counts_) throw Data::ArgumentNullException("runHeader");
}

StatusLog::StatusLog(std::shared_ptr<const LogCounts> counts, std::shared_ptr<Readers::IViewCollectionManager> manager,
                     const Platform::Guid& loaderId, std::int32_t fileRevision, std::string headerFileMapName,
                     std::string dataFileMapName)
    : StatusLog(std::move(counts)) {
  fileRevision_ = fileRevision;
  manager_ = std::move(manager);
  loaderId_ = loaderId;
  headerFileMapName_ = std::move(headerFileMapName);
  dataFileMapName_ = std::move(dataFileMapName);
}

StatusLog::~StatusLog() { Dispose(); }

// True means that everything announced is loaded or that there is nothing to read yet; false means
// that the call may be repeated later, unless the log is disposed. Failures inside never leave
// this method as standard exceptions.
bool StatusLog::RefreshViewOfFile() {
  if (disposed_ || !counts_) return false;
  try {
    // The count first: every record it announces was written before it.
    const std::int32_t n = counts_->NumStatusLog();
    // The header is read once. A failed attempt leaves descriptorsLoaded_ false, so the next call
    // tries again.
    if (!descriptorsLoaded_) {
      bool read = false;
      try {
        read = Readers::MemoryMappedFileHelper::ReadAcquisitionViewer(loaderId_, headerFileMapName_, acqHeaderViewer_,
                                                                      [&](const auto& viewer) {
                                                                        LoadHeader(*viewer, 0, fileRevision_);
                                                                        return true;
                                                                      });
      } catch (const std::exception&) {
        // Not whole yet.
      }
      // A header not published yet is nothing to read yet, as long as no record needs it.
      if (!read) return n == 0;
    }
    if (loadedRecords_ >= n) return true;
    // A header without items holds no records, as in a finished file.
    if (dataDescriptors_->empty()) return true;
    // Decoded from this view; the one before goes once nothing decodes through it.
    return Readers::MemoryMappedFileHelper::ReadAcquisitionViewer(
        loaderId_, dataFileMapName_, acqDataViewer_, [&](const auto& viewer) {
          // The whole log is loaded again, not just the new part: with 100 records loaded and 120
          // announced, all 120 are read. If the view is too short for them, RecordsToLoad throws
          // before anything is cleared and the 100 stay usable.
          LoadStatusLogEntries(std::shared_ptr<const IMemoryReader>(viewer), 0, fileRevision_);
          return true;
        });
  } catch (const std::exception&) {
    return false;
  }
}

void StatusLog::UseHeader(std::shared_ptr<const DataModel::DataDescriptors> header, std::int32_t fileRevision) {
  if (!header) throw Data::ArgumentNullException("header");
  dataDescriptors_ = std::move(header);
  descriptorsLoaded_ = true;
  fileRevision_ = fileRevision;
  // The old records were laid out by the former header and their decoder was built on it, so
  // neither may survive the change. With loadedRecords_ at 0, the next refresh loads the records
  // anew.
  collection_.Clear();
  decoder_.reset();
  collection_.SetDecoder(nullptr);
  loadedRecords_ = 0;
}

// The header is parsed into a new object and handed to UseHeader only when complete, so a parse
// that throws leaves the former header and its records in place.
std::int64_t StatusLog::LoadHeader(const IMemoryReader& reader, std::int64_t offset, std::int32_t fileRevision) {
  auto header = std::make_shared<DataModel::DataDescriptors>();
  const std::int64_t h = header->Load(reader, offset, fileRevision);
  UseHeader(std::move(header), fileRevision);
  return h;
}

std::int64_t StatusLog::Load(const IMemoryReader& reader, std::int64_t offset, std::int32_t fileRevision) {
  const std::int64_t h = LoadHeader(reader, offset, fileRevision);
  // Without items no records are read, whatever number the counts announce, and the header's bytes
  // are all that is consumed.
  if (dataDescriptors_->empty()) return h;
  return h + LoadStatusLogEntries(reader, offset + h, fileRevision);
}

// Sharing the reader lets the records be decoded straight from it later, where the overload taking
// a reference has to secure the bytes itself.
std::int64_t StatusLog::Load(std::shared_ptr<const IMemoryReader> reader, std::int64_t offset,
                             std::int32_t fileRevision) {
  if (!reader) throw Data::ArgumentNullException("reader");
  const std::int64_t h = LoadHeader(*reader, offset, fileRevision);
  if (dataDescriptors_->empty()) return h;
  return h + LoadStatusLogEntries(std::move(reader), offset + h, fileRevision);
}

std::int32_t StatusLog::RecordsToLoad(const IMemoryReader& reader, std::int64_t offset, std::int64_t& bytes) const {
  if (!dataDescriptors_) throw Data::InvalidOperationException("The header of the status log is not loaded.");
  const std::int32_t n = counts_ ? counts_->NumStatusLog() : 0;
  bytes = 0;
  if (n <= 0) return 0;
  // Each record is a 4-byte time followed by the item data. With 60 bytes of data and 1,000
  // records, that makes 64 * 1,000 = 64,000 bytes; a reader with 63,999 left is refused. The
  // product is formed in 64 bits because it can exceed 32.
  const std::int64_t recordSize = static_cast<std::int64_t>(dataDescriptors_->TotalDataSize()) + 4;
  bytes = static_cast<std::int64_t>(n) * recordSize;
  const std::int64_t available = reader.BytesAvailable(offset);
  if (available < bytes) {
    throw Data::FormatException(fmt::format(
        "The status log at position {} holds {} records of {} bytes ({} bytes), but only {} bytes are there.", offset,
        n, recordSize, bytes, available < 0 ? 0 : available));
  }
  return n;
}

std::int64_t StatusLog::LoadStatusLogEntries(const IMemoryReader& reader, std::int64_t offset,
                                             std::int32_t fileRevision) {
  (void)fileRevision;
  // Nothing changes until the records are known to be there.
  std::int64_t bytes = 0;
  const std::int32_t n = RecordsToLoad(reader, offset, bytes);
  if (n == 0) return Fill(nullptr, 0, offset, 0);
  // The records outlive this call: a byte-array reader lends a window over its bytes, any
  // other reader is copied.
  std::shared_ptr<const IMemoryReader> records;
  if (dynamic_cast<const Readers::MemoryArrayReader*>(&reader) != nullptr) {
    records = reader.CreateSubView(offset, bytes);
  } else {
    records = std::make_shared<Readers::MemoryArrayReader>(CopyRange(reader, offset, bytes));
  }
  // The window or copy begins with the first record, so the base equals the offset and Fill starts
  // at position 0.
  return Fill(std::move(records), offset, offset, n);
}

std::int64_t StatusLog::LoadStatusLogEntries(std::shared_ptr<const IMemoryReader> reader, std::int64_t offset,
                                             std::int32_t fileRevision) {
  if (!reader) throw Data::ArgumentNullException("reader");
  // Such a reader is kept alive by the decoder and addressed by its own positions, hence base 0.
  // One that prefers large reads goes to the other overload, which puts the records in memory.
  if (!reader->PreferLargeReads()) {
    std::int64_t bytes = 0;
    const std::int32_t n = RecordsToLoad(*reader, offset, bytes);
    if (n == 0) return Fill(nullptr, 0, offset, 0);
    return Fill(std::move(reader), 0, offset, n);
  }
  return LoadStatusLogEntries(*reader, offset, fileRevision);
}

// `base` is the position that `records` counts as its 0, so a record at `offset` is found at
// offset - base. A count of 0 just empties the collection, and `records` may then be null.
std::int64_t StatusLog::Fill(std::shared_ptr<const IMemoryReader> records, std::int64_t base, std::int64_t offset,
                             std::int32_t count) {
  collection_.Clear();
  loadedRecords_ = count;
  if (count == 0) return 0;
  decoder_ = std::make_shared<LogDecoder>(records, dataDescriptors_);
  collection_.SetDecoder(decoder_);
  const std::int64_t step = static_cast<std::int64_t>(dataDescriptors_->TotalDataSize()) + 4;
  std::int64_t p = offset - base;
  // The record times are read in place when the reader holds the records in one piece.
  const Readers::InPlaceReader block(*records, p, static_cast<std::uint64_t>(step) * static_cast<std::uint64_t>(count));
  // The count was checked against the bytes the records take.
  collection_.Reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const float time = block.ReadFloat(p);
    // The handle points past the 4-byte time. The last record is flagged because it gets a key
    // only when later than the last key: times 1, 5, 3 give keys for 1 and 5 but three records.
    collection_.AddStatusBlob(LabelValueBlob(p + 4), i == count - 1, time);
    p += step;
  }
  // Lookups by time use a binary search over the keys and need them sorted.
  collection_.SortKeys();
  return p - (offset - base);
}

StatusLogEntry StatusLog::GetStatusRecordByIndex(std::int32_t index) const {
  const std::int32_t n = counts_ ? counts_->NumStatusLog() : 0;
  // The bound is the announced count, which can run ahead of the loaded records during
  // acquisition; the collection then rejects the index with the same exception.
  if (index < 0 || index >= n) throw Data::ArgumentException("index out of range");
  return collection_.GetItemByIndex(index);
}

std::shared_ptr<Data::Interfaces::IStatusLogEntry> StatusLog::ToLocal(
    const SortedStatusLogCollection::BlobEntry& entry) const {
  std::vector<Data::DynamicValue> values;
  // There is no handle when a time is looked up in a log without keys; the entry then carries the
  // requested time and no values.
  if (entry.first) values = entry.first->GetAllValues(decoder_.get());
  return std::make_shared<LocalLogEntry>(entry.second, std::move(values));
}

std::shared_ptr<Data::Interfaces::IStatusLogEntry> StatusLog::GetStatusLogEntryByIndex(std::int32_t index) const {
  return ToLocal(collection_.GetBlobEntry(index));
}

std::shared_ptr<Data::Interfaces::IStatusLogEntry> StatusLog::GetSortedStatusLogEntryByIndex(std::int32_t index) const {
  // Counts keys in time order, so with repeated times the valid range is smaller than the number
  // of records.
  return ToLocal(collection_.GetSortedBlobEntry(index));
}

std::shared_ptr<Data::Interfaces::IStatusLogEntry> StatusLog::GetStatusLogEntryByRetentionTime(
    double retentionTime) const {
  // The double argument selects the overload that searches by time; an integer would be taken as a
  // file-order index.
  return ToLocal(collection_.GetBlobEntry(retentionTime));
}

std::vector<std::pair<std::string, std::int32_t>> StatusLog::StatusLogPlottableData() const {
  std::vector<std::pair<std::string, std::int32_t>> items;
  if (!dataDescriptors_) return items;
  for (std::size_t i = 0; i < dataDescriptors_->size(); ++i) {
    const auto type = static_cast<std::int32_t>((*dataDescriptors_)[i].DataType());
    // The number stored is the item's position in the full header, with skipped items counted:
    // types 1, 3, 6 give positions 0 and 2.
    if (type == 1 || (type >= 5 && type <= 11))
      items.emplace_back((*dataDescriptors_)[i].Label(), static_cast<std::int32_t>(i));
  }
  return items;
}

void StatusLog::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  // The collection and decoder_ share the decoder, which may read through the acquisition view, so
  // both let go of it before the views are released.
  collection_.Dispose();
  decoder_.reset();
  Readers::MemoryMappedFileHelper::ReleaseAcquisitionViewer(acqHeaderViewer_);
  Readers::MemoryMappedFileHelper::ReleaseAcquisitionViewer(acqDataViewer_);
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
