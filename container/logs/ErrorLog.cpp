/*
 * Reads a device's error log into a list sorted by time and keeps it current while the file is
 * being acquired. Load takes the number of entries from the shared counts, decodes them one after
 * another, either straight from the reader or through in-memory blocks, and swaps the sorted
 * result in at the end. RefreshViewOfFile runs the same Load over an acquisition view once more
 * entries are announced than were loaded. Dispose ends refreshing and lets go of that view, while
 * the entries already read stay available.
 */
#include "container/logs/ErrorLog.h"

#include <algorithm>
#include <cmath>

#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using Facade::Interfaces::IMemoryReader;

namespace {

// The smallest entry: a time and an empty message's count.
constexpr std::int64_t kMinEntryBytes = 8;

// One entry at `position`; returns its bytes.
std::int64_t ReadEntry(const IMemoryReader& reader, std::int64_t position, std::vector<ErrorLogItem>& items) {
  const float time = reader.ReadFloat(position);
  std::int64_t textBytes = 0;
  std::string text = reader.ReadString(position + 4, textBytes);
  items.emplace_back(std::move(text), static_cast<double>(time));
  return 4 + textBytes;
}

// Time ascending; times that are not numbers last, so that sorting a damaged log stays defined.
bool EarlierThan(const ErrorLogItem& a, const ErrorLogItem& b) {
  const bool aNan = std::isnan(a.RetentionTime());
  const bool bNan = std::isnan(b.RetentionTime());
  // When just one time is NaN, the entry with a number goes first; two NaN times count as equal. A
  // plain < would make NaN equal to every number, which breaks the ordering std::stable_sort
  // relies on.
  if (aNan || bNan) return !aNan && bNan;
  return a.RetentionTime() < b.RetentionTime();
}

}  // namespace

ErrorLog::ErrorLog(std::shared_ptr<const LogCounts> counts) : counts_(std::move(counts)) {
  // A default-constructed log never passes this check and has no counts, which is why Load and
  // RefreshViewOfFile test counts_ again.
  if (!counts_) throw Data::ArgumentNullException("runHeader");
}

ErrorLog::ErrorLog(std::shared_ptr<const LogCounts> counts, std::shared_ptr<Readers::IViewCollectionManager> manager,
                   const Platform::Guid& loaderId, std::int32_t fileRevision, std::string dataFileMapName)
    : ErrorLog(std::move(counts)) {
  fileRevision_ = fileRevision;
  manager_ = std::move(manager);
  loaderId_ = loaderId;
  dataFileMapName_ = std::move(dataFileMapName);
}

ErrorLog::~ErrorLog() { Dispose(); }

std::int64_t ErrorLog::Load(const IMemoryReader& reader, std::int64_t offset, std::int32_t fileRevision) {
  fileRevision_ = fileRevision;
  const std::int32_t n = counts_ ? counts_->NumErrorLog() : 0;
  (void)reader.ReadInt(offset);
  if (n <= 0) {
    items_.clear();
    logEntriesLoaded_ = 0;
    return 4;
  }
  const std::int64_t start = offset + 4;
  // Has to come before the reserve below, which sets aside memory for as many entries as the
  // counts announce.
  Facade::Interfaces::RequireStoredCount(reader, {"error log", "entries", offset, start, n, kMinEntryBytes});
  std::vector<ErrorLogItem> items;
  items.reserve(static_cast<std::size_t>(n));
  const std::int64_t bytes =
      reader.PreferLargeReads() ? ReadChunked(reader, start, n, items) : ReadDirect(reader, start, n, items);
  std::stable_sort(items.begin(), items.end(), EarlierThan);
  // Decoding and sorting work on a local list, so an exception up to here does not touch items_.
  items_.swap(items);
  logEntriesLoaded_ = n;
  return 4 + bytes;
}

bool ErrorLog::RefreshViewOfFile() {
  if (disposed_ || !counts_) return false;
  try {
    // The count first: every entry it announces was written before it.
    const std::int32_t n = counts_->NumErrorLog();
    if (logEntriesLoaded_ >= n) return true;
    return Readers::MemoryMappedFileHelper::ReadAcquisitionViewer(loaderId_, dataFileMapName_, acqDataViewer_,
                                                                  [&](const auto& viewer) {
                                                                    Load(*viewer, 0, fileRevision_);
                                                                    return true;
                                                                  });
  } catch (const std::exception&) {
    return false;
  }
}

void ErrorLog::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  Readers::MemoryMappedFileHelper::ReleaseAcquisitionViewer(acqDataViewer_);
}

std::int64_t ErrorLog::ReadDirect(const IMemoryReader& reader, std::int64_t position, std::int32_t count,
                                  std::vector<ErrorLogItem>& items) {
  std::int64_t p = position;
  for (std::int32_t i = 0; i < count; ++i) p += ReadEntry(reader, p, items);
  return p - position;
}

std::int64_t ErrorLog::ReadChunked(const IMemoryReader& reader, std::int64_t position, std::int32_t count,
                                   std::vector<ErrorLogItem>& items) {
  std::int64_t p = position;
  std::int32_t read = 0;
  while (read < count) {
    const Readers::MemoryArrayReader chunk(reader.SafeReadLargeData(p, kChunkSize), p);
    // For a block starting at p = 0 this is 1,048,576 - 2,048 = 1,046,528; the first entry that
    // ends there or later closes the block, and the next block starts right behind that entry.
    const std::int64_t stopAt = p + (kChunkSize - kChunkTail);
    bool progressed = false;
    while (read < count) {
      // An entry that does not lie wholly in the block is read from the reader itself.
      const std::int64_t inChunk = chunk.BytesAvailable(p);
      // The message count at p + 4 is looked at only when the 8 fixed bytes are in the block. A
      // count of 5 then needs 8 + 2 * 5 = 18 bytes; widening before doubling keeps a huge count
      // from overflowing 32 bits.
      const bool fits = inChunk >= kMinEntryBytes && [&] {
        const std::int32_t units = chunk.ReadInt(p + 4);
        return units >= 0 && inChunk >= kMinEntryBytes + 2 * static_cast<std::int64_t>(units);
      }();
      // After some progress, a fresh block is fetched from p. The first entry of a block never
      // breaks here but goes to the reader itself, since fetching the same block again would loop
      // forever.
      if (!fits && progressed) break;
      p += ReadEntry(fits ? static_cast<const IMemoryReader&>(chunk) : reader, p, items);
      ++read;
      progressed = true;
      if (p >= stopAt) break;
    }
  }
  return p - position;
}

// The index counts in time order, not file order. The reference lasts until the next load that
// replaces the list.
const ErrorLogItem& ErrorLog::GetItem(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) throw Data::ArgumentOutOfRangeException("index");
  return items_[static_cast<std::size_t>(index)];
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
