/*
 * Serves index ranges of scans from a buffer that slides forward, reading from the source only
 * what the buffer lacks. ReturnScansWithin drops scans before the request, loads the missing tail
 * through LoadAllScansInRange and hands out a copy of the leading part. PlanScansWithin runs the
 * same window arithmetic without reading, and the resulting work plan lets each load fetch the
 * following one in advance. The plan therefore has to be recorded before the first load, with the
 * same requests in the same order and the same lookahead.
 */
#include "processing/chromatograms/SimpleScanWindow.h"

#include <algorithm>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {
constexpr const char* kMismatch = "Mismatch in work plan";
}

SimpleScanWindow::SimpleScanWindow(Reader spectrumReader, ParallelReader parallelScanReader,
                                   std::shared_ptr<const ScanList> availableScans)
    : reader_(std::move(spectrumReader)),
      availableScans_(std::move(availableScans)),
      parallelReader_(std::move(parallelScanReader)) {
  // The parallel reader may be empty, in which case FetchScans reads one scan at a time.
  if (!reader_) throw ArgumentNullException("spectrumReader");
  if (!availableScans_) throw ArgumentNullException("availableScans");
}

SimpleScanWindow::~SimpleScanWindow() { Dispose(); }

// Drops only the stretch read ahead, together with any error it met; the buffered scans stay. If
// planned loads are still due, the next one fails as a mismatch because nothing is pending.
void SimpleScanWindow::Dispose() {
  backgroundPending_ = false;
  backgroundScans_.clear();
  backgroundError_ = nullptr;
}

std::int32_t SimpleScanWindow::ScanNumberAt(std::int32_t index) const {
  return (*availableScans_)[static_cast<std::size_t>(index)]->ScanNumber();
}

std::vector<SimpleScanWithHeader> SimpleScanWindow::FetchScans(std::int32_t start, std::int32_t end) const {
  const auto& scans = *availableScans_;
  const auto first = scans.begin() + start;
  const auto last = scans.begin() + end + 1;
  // Both ends are inclusive, so a difference above 6 means at least eight scans.
  if (parallelReader_ && end - start > 6) {
    auto read = parallelReader_(std::vector<ScanList::value_type>(first, last));
    // AppendScans pairs scans with indexes by position, so a shorter result would make it read
    // past the end.
    if (read.size() != static_cast<std::size_t>(end - start + 1)) {
      throw InvalidOperationException("The parallel scan reader returned a different number of scans.");
    }
    return read;
  }
  std::vector<SimpleScanWithHeader> read;
  read.reserve(static_cast<std::size_t>(end - start + 1));
  for (auto it = first; it != last; ++it) read.push_back(reader_(*it));
  return read;
}

void SimpleScanWindow::AppendScans(std::int32_t start, std::int32_t end,
                                   const std::vector<SimpleScanWithHeader>& scans) {
  for (std::int32_t i = start; i <= end; ++i) {
    currentScans_.push_back(std::make_shared<ScanAndIndex>(scans[static_cast<std::size_t>(i - start)], i));
  }
}

void SimpleScanWindow::LoadAllScansInRange(std::int32_t start, std::int32_t end) {
  if (workPlan_.empty()) {
    AppendScans(start, end, FetchScans(start, end));
    return;
  }
  // The first planned load has nothing read ahead, so it must equal the first entry and is read
  // directly. Later loads take the pending scans and are checked by their number only.
  if (workPlanIndex_ == 0) {
    if (workPlan_.front() != std::make_pair(start, end)) throw InvalidOperationException(kMismatch);
    AppendScans(start, end, FetchScans(start, end));
  } else {
    if (!backgroundPending_) throw InvalidOperationException(kMismatch);
    // The pending state is cleared before a stored error is rethrown, so the error is delivered
    // once and a further load reports a mismatch.
    backgroundPending_ = false;
    auto scans = std::move(backgroundScans_);
    backgroundScans_.clear();
    if (auto error = std::exchange(backgroundError_, nullptr)) std::rethrow_exception(error);
    if (scans.size() != static_cast<std::size_t>(end - start + 1)) throw InvalidOperationException(kMismatch);
    AppendScans(start, end, scans);
  }
  ++workPlanIndex_;
  if (workPlanIndex_ < workPlan_.size()) {
    const auto [s, e] = workPlan_[workPlanIndex_];
    // The next entry is read here, ahead of its request: a read on a task of its own would be
    // waited for by the producer, and a waiting thread may run a consumer of the generation,
    // which waits for that very producer.
    backgroundPending_ = true;
    // A failure here belongs to the next entry, so it is kept until that load and the current
    // request still succeeds.
    try {
      backgroundScans_ = FetchScans(s, e);
    } catch (...) {
      backgroundError_ = std::current_exception();
    }
  }
}

// The set has its own list of pointers, so removing scans from the buffer later does not change
// sets already handed out.
std::shared_ptr<const ScanSet> SimpleScanWindow::Snapshot(std::size_t count) {
  count = std::min(count, currentScans_.size());
  auto result =
      std::make_shared<ScanSet>(currentScans_.begin(), currentScans_.begin() + static_cast<std::ptrdiff_t>(count));
  lastScanSet_ = result;
  return result;
}

std::shared_ptr<const ScanSet> SimpleScanWindow::ReturnScansWithin(std::int32_t startIndex, std::int32_t endIndex) {
  const auto available = static_cast<std::int32_t>(availableScans_->size());
  if (startIndex < 0 || endIndex < startIndex || endIndex >= available) {
    throw ArgumentOutOfRangeException("startIndex", "The scan range lies outside the available scans.");
  }
  // An empty buffer loads exactly the requested range, without lookahead; PlanScansWithin does the
  // same for an empty planned window.
  if (currentScans_.empty()) {
    LoadAllScansInRange(startIndex, endIndex);
    return Snapshot(currentScans_.size());
  }
  const std::int32_t f = ScanNumberAt(startIndex);
  const std::int32_t l = ScanNumberAt(endIndex);
  if (lastScanSet_ && !lastScanSet_->empty() && lastScanSet_->front()->Header()->ScanNumber() == f &&
      lastScanSet_->back()->Header()->ScanNumber() == l) {
    return lastScanSet_;
  }
  if (f < currentScans_.front()->Header()->ScanNumber()) return std::make_shared<const ScanSet>();
  while (!currentScans_.empty() && currentScans_.front()->Header()->ScanNumber() < f) currentScans_.pop_front();
  if (currentScans_.empty()) {
    LoadAllScansInRange(startIndex, endIndex);
    return Snapshot(currentScans_.size());
  }
  const std::int32_t last = currentScans_.back()->Index();
  const auto n = static_cast<std::int64_t>(currentScans_.size());
  // The buffer extends past the request: if it holds indexes 20 to 110 and the request ends at 30,
  // 91 - 80 = 11 scans are returned.
  if (last > endIndex) return Snapshot(static_cast<std::size_t>(n - (last - endIndex)));
  if (last == endIndex) return Snapshot(currentScans_.size());
  // With last = 9 and a lookahead of 100, reach is 110. A request ending at 15 loads 10 to 110, or
  // up to the last available scan, while one ending at 120 loads exactly 10 to 120.
  const std::int64_t reach = static_cast<std::int64_t>(last) + 1 + lookahead_;
  const std::int32_t high =
      reach <= endIndex ? endIndex : static_cast<std::int32_t>(std::min<std::int64_t>(reach, available - 1));
  LoadAllScansInRange(last + 1, high);
  return Snapshot(static_cast<std::size_t>(endIndex - startIndex + 1));
}

void SimpleScanWindow::PlanScansWithin(std::int32_t startIndex, std::int32_t endIndex) {
  // A count of zero stands for an empty planned window, the state at the start and after a request
  // beyond the window.
  if (plannedHigh_ - plannedLow_ + 1 == 0) {
    plannedLow_ = startIndex;
    plannedHigh_ = endIndex;
    workPlan_.emplace_back(startIndex, endIndex);
    return;
  }
  if ((startIndex == plannedLow_ && endIndex == plannedHigh_) || startIndex < plannedLow_) return;
  if (startIndex > plannedHigh_) {
    plannedLow_ = 0;
    plannedHigh_ = -1;
  } else {
    plannedLow_ = startIndex;
  }
  if (plannedHigh_ - plannedLow_ + 1 == 0) {
    plannedLow_ = startIndex;
    plannedHigh_ = endIndex;
    workPlan_.emplace_back(startIndex, endIndex);
    return;
  }
  if (plannedHigh_ >= endIndex) return;
  const std::int32_t s = plannedHigh_ + 1;
  const auto available = static_cast<std::int32_t>(availableScans_->size());
  // This must split like the reach test in ReturnScansWithin, where s is last + 1. With 1000 scans
  // and a lookahead of 100, requests 0 to 9, 5 to 15 and 50 to 105 plan the loads 0 to 9 and 10 to
  // 110; the third needs none.
  if (static_cast<std::int64_t>(s) + lookahead_ <= endIndex) {
    plannedHigh_ = endIndex;
    workPlan_.emplace_back(s, endIndex);
  } else {
    plannedHigh_ =
        static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(s) + lookahead_, available - 1));
    workPlan_.emplace_back(s, plannedHigh_);
  }
}

}  // namespace VelmorPexton::Corvane::Data::Business
