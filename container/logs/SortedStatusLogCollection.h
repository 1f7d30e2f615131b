#pragma once
// The records of one status log, in file order and as keys in time order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "container/records/ILogDecoder.h"
#include "container/records/LabelValueBlob.h"
#include "container/logs/StatusLogEntry.h"
#include "container/logs/StatusLogKey.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class SortedStatusLogCollection {
 public:
  // A record handle and its time; no handle when there is no record.
  using BlobEntry = std::pair<std::optional<LabelValueBlob>, float>;

  // Appends a record. A key (time order) is made only when the time differs from the last
  // key made; the last record of a log gets one only when it is later than that key.
  void AddStatusBlob(LabelValueBlob blob, bool isLast, float time);
  void SortKeys();
  // Room for this many records, so that appending them moves nothing.
  void Reserve(std::size_t records);
  void Clear();
  void Dispose();

  // Number of keys (records with distinct times), not of records.
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(sortedKeys_.size()); }
  std::int32_t RecordCount() const noexcept { return static_cast<std::int32_t>(blobEntries_.size()); }

  // The record nearest in time, halfway between two keys choosing the earlier; no keys: an
  // entry at `time` without pairs.
  StatusLogEntry GetItem(double time) const;
  // Record `index` in file order; ArgumentException "index out of range" outside the records.
  StatusLogEntry GetItemByIndex(std::int32_t index) const;
  // For every record (file order) with more than `index` pairs: its time and pair `index`.
  std::vector<StatusLogEntry> GetItemValues(std::int32_t index) const;
  // Record `index` in file order; ArgumentOutOfRangeException for "index" outside.
  BlobEntry GetBlobEntry(std::int32_t index) const;
  // The record nearest in time; no keys: no record and `time` in single precision.
  BlobEntry GetBlobEntry(double time) const;
  // The record at sorted position `index` and its key time; ArgumentOutOfRangeException for
  // "index" outside the keys.
  BlobEntry GetSortedBlobEntry(std::int32_t index) const;

  const std::shared_ptr<const Facade::Interfaces::ILogDecoder>& Decoder() const noexcept { return decoder_; }
  void SetDecoder(std::shared_ptr<const Facade::Interfaces::ILogDecoder> decoder) { decoder_ = std::move(decoder); }
  const std::vector<StatusLogKey>& SortedKeys() const noexcept { return sortedKeys_; }

 private:
  // Position in the sorted keys of the key nearest to `time`; the keys must not be empty.
  std::size_t NearestKey(double time) const;

  StatusLogKeyComparer comparer_;
  std::vector<LabelValueBlob> blobEntries_;
  std::vector<StatusLogKey> sortedKeys_;
  std::vector<float> rentionTimes_;
  // The times of sortedKeys_, position by position: the time search walks these alone.
  std::vector<double> keyTimes_;
  bool disposed_ = false;
  std::shared_ptr<const Facade::Interfaces::ILogDecoder> decoder_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
