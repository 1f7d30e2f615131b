#include "container/logs/SortedStatusLogCollection.h"

#include <algorithm>
#include <cmath>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

void SortedStatusLogCollection::AddStatusBlob(LabelValueBlob blob, bool isLast, float time) {
  rentionTimes_.push_back(time);
  bool makeKey = true;
  if (!sortedKeys_.empty()) {
    const double last = sortedKeys_.back().RetentionTime;
    if (isLast) {
      makeKey = !(last >= time);
    } else {
      makeKey = !(std::fabs(last - time) < 1e-30);
    }
  }
  if (makeKey) {
    sortedKeys_.push_back({static_cast<std::int32_t>(blobEntries_.size()), static_cast<double>(time)});
    keyTimes_.push_back(static_cast<double>(time));
  }
  blobEntries_.push_back(std::move(blob));
}

void SortedStatusLogCollection::Reserve(std::size_t records) {
  blobEntries_.reserve(records);
  rentionTimes_.reserve(records);
  sortedKeys_.reserve(records);
  keyTimes_.reserve(records);
}

void SortedStatusLogCollection::SortKeys() {
  // A log is written in time order, so its keys mostly come sorted: the order is total (no
  // two keys share a record), so sorted keys stay exactly as they are.
  if (std::is_sorted(sortedKeys_.begin(), sortedKeys_.end(), comparer_)) return;
  std::sort(sortedKeys_.begin(), sortedKeys_.end(), comparer_);
  for (std::size_t i = 0; i < sortedKeys_.size(); ++i) keyTimes_[i] = sortedKeys_[i].RetentionTime;
}

void SortedStatusLogCollection::Clear() {
  blobEntries_.clear();
  sortedKeys_.clear();
  keyTimes_.clear();
  rentionTimes_.clear();
}

void SortedStatusLogCollection::Dispose() {
  Clear();
  decoder_.reset();
  disposed_ = true;
}

std::size_t SortedStatusLogCollection::NearestKey(double time) const {
  const std::size_t n = sortedKeys_.size();
  const StatusLogKey search{0, time};
  std::size_t i = 0;
  if (std::isnan(time)) {
    i = static_cast<std::size_t>(std::lower_bound(sortedKeys_.begin(), sortedKeys_.end(), search, comparer_) -
                                 sortedKeys_.begin());
    if (i < n && StatusLogKeyComparer::Compare(sortedKeys_[i], search) == 0) return i;
  } else {
    // Against a time that is a number, a key compares below the search key exactly when its
    // time is below (record indices are never negative, and a time that is not a number
    // compares below nothing), and equal to it when it has that time and is record 0. So the
    // same search over the times alone, which stay in cache, finds the same position.
    i = static_cast<std::size_t>(std::lower_bound(keyTimes_.begin(), keyTimes_.end(), time) - keyTimes_.begin());
    if (i < n && keyTimes_[i] == time && sortedKeys_[i].BlobIndex == 0) return i;
  }
  if (i == n) return n - 1;
  if (i == 0) return 0;
  const double middle = (keyTimes_[i - 1] + keyTimes_[i]) * 0.5;
  return time > middle ? i : i - 1;
}

StatusLogEntry SortedStatusLogCollection::GetItem(double time) const {
  if (sortedKeys_.empty()) return {time, {}};
  const auto& key = sortedKeys_[NearestKey(time)];
  return {key.RetentionTime,
          blobEntries_[static_cast<std::size_t>(key.BlobIndex)].ReadLabelValuePairs(decoder_.get(), false)};
}

StatusLogEntry SortedStatusLogCollection::GetItemByIndex(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= blobEntries_.size()) {
    throw Data::ArgumentException("index out of range");
  }
  const auto i = static_cast<std::size_t>(index);
  return {static_cast<double>(rentionTimes_[i]), blobEntries_[i].ReadLabelValuePairs(decoder_.get(), false)};
}

std::vector<StatusLogEntry> SortedStatusLogCollection::GetItemValues(std::int32_t index) const {
  std::vector<StatusLogEntry> entries;
  if (index < 0) return entries;
  for (std::size_t i = 0; i < blobEntries_.size(); ++i) {
    auto pair = blobEntries_[i].GetItemAt(index, decoder_.get());
    if (!pair) continue;
    entries.push_back({static_cast<double>(rentionTimes_[i]), {std::move(*pair)}});
  }
  return entries;
}

SortedStatusLogCollection::BlobEntry SortedStatusLogCollection::GetBlobEntry(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= blobEntries_.size()) {
    throw Data::ArgumentOutOfRangeException("index");
  }
  const auto i = static_cast<std::size_t>(index);
  return {blobEntries_[i], rentionTimes_[i]};
}

SortedStatusLogCollection::BlobEntry SortedStatusLogCollection::GetBlobEntry(double time) const {
  if (sortedKeys_.empty()) return {std::nullopt, static_cast<float>(time)};
  const auto i = static_cast<std::size_t>(sortedKeys_[NearestKey(time)].BlobIndex);
  return {blobEntries_[i], rentionTimes_[i]};
}

SortedStatusLogCollection::BlobEntry SortedStatusLogCollection::GetSortedBlobEntry(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= sortedKeys_.size()) {
    throw Data::ArgumentOutOfRangeException("index");
  }
  const auto& key = sortedKeys_[static_cast<std::size_t>(index)];
  return {blobEntries_[static_cast<std::size_t>(key.BlobIndex)], static_cast<float>(key.RetentionTime)};
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
