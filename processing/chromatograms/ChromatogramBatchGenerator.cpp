#include "processing/chromatograms/ChromatogramBatchGenerator.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <optional>
#include <thread>

#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include "base/Exceptions.h"
#include "processing/chromatograms/ChromatogramFragmentCreator.h"
#include "processing/chromatograms/SimpleScanWindow.h"
#include "processing/chromatograms/WorkQueue.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace {

using namespace std::chrono_literals;
using WorkList = ChromatogramBatchGenerator::WorkList;

struct Generation {
  explicit Generation(std::size_t backlog) : queue(backlog) {}
  WorkQueue<WorkList> queue;
  std::atomic<std::int32_t> active{0};
};

// Consumers are spawned outside any isolation, and the producer waits (inside parallel reads,
// or inside a list it works off itself) only in isolated regions of their own: a waiting
// producer never picks up a consumer task, which would wait for the producer it sits on.
template <class F>
auto Isolated(F&& f) {
  return tbb::this_task_arena::isolate(std::forward<F>(f));
}

void ProcessList(const WorkList& list) {
  for (const auto& item : list) item.Process();
}

// One consumer: takes lists until the queue is complete or cancelled. While more than two
// consumers run, one that keeps finding the queue empty retires, but never so that fewer than
// two remain.
void Consume(Generation& generation) {
  bool counted = true;
  struct Leave {
    Generation& g;
    bool& counted;
    ~Leave() {
      if (counted) g.active.fetch_sub(1);
    }
  } leave{generation, counted};
  int crowded = 0;
  while (!generation.queue.IsCompleted()) {
    const bool crowdedNow = generation.active.load() > ChromatogramBatchGenerator::MinConsumerThreads;
    auto list = generation.queue.TryTake(crowdedNow || !generation.queue.IsAddingCompleted() ? 5ms : 2ms);
    if (list) {
      ProcessList(*list);
      continue;
    }
    if (!crowdedNow || ++crowded <= 10) continue;
    auto active = generation.active.load();
    while (active > ChromatogramBatchGenerator::MinConsumerThreads) {
      if (generation.active.compare_exchange_weak(active, active - 1)) {
        counted = false;
        return;
      }
    }
  }
}

}  // namespace

ChromatogramBatchGenerator::ChromatogramBatchGenerator() {
  SetConsumerThreads(static_cast<std::int32_t>(std::thread::hardware_concurrency()));
}

void ChromatogramBatchGenerator::SetConsumerThreads(std::int32_t value) {
  consumerThreads_ = std::max(value, MinConsumerThreads);
}

void ChromatogramBatchGenerator::SetMaxWorkBacklog(std::int32_t value) {
  if (value < 1) throw ArgumentOutOfRangeException("MaxWorkBacklog", "The work backlog must be at least 1.");
  maxWorkBacklog_ = value;
}

void ChromatogramBatchGenerator::SetScansInChromatogramBatch(std::int32_t value) {
  if (value < 1) throw ArgumentOutOfRangeException("ScansInChromatogramBatch", "The batch size must be at least 1.");
  scansInChromatogramBatch_ = value;
}

std::vector<std::vector<std::size_t>> ChromatogramBatchGenerator::GroupFragments(
    const std::vector<ChromatogramFragmentRequest>& fragments, std::int32_t scansInBatch, std::int32_t consumers) {
  std::vector<std::vector<std::size_t>> lists;
  std::vector<std::size_t> open;
  std::int64_t threshold = 0;
  for (std::size_t i = 0; i < fragments.size(); ++i) {
    const std::int64_t start = fragments[i].StartIndex;
    if (!open.empty() && start > threshold) {
      lists.push_back(std::move(open));
      open.clear();
    }
    if (open.empty()) threshold = start + scansInBatch / 2;
    open.push_back(i);
  }
  if (open.empty()) return lists;
  // The closing fragments of many chromatograms usually sit together at the end: spread them.
  const auto finals = std::count_if(open.begin(), open.end(), [&](std::size_t i) { return fragments[i].IsFinal; });
  const auto per = finals / std::max(consumers, 1);
  std::vector<std::size_t> piece;
  std::int64_t finalsInPiece = 0;
  for (const std::size_t i : open) {
    piece.push_back(i);
    if (fragments[i].IsFinal && ++finalsInPiece >= per) {
      lists.push_back(std::move(piece));
      piece.clear();
      finalsInPiece = 0;
    }
  }
  if (!piece.empty()) lists.push_back(std::move(piece));
  return lists;
}

std::vector<ChromatogramBatchGenerator::Task> ChromatogramBatchGenerator::GenerateChromatograms(
    const std::vector<std::shared_ptr<Interfaces::IChromatogramDelivery>>& chromatogramDeliveries) {
  if (!availableScans_ || !scanReader_) throw InvalidOperationException("Properties must not be null");
  ChromatogramFragmentCreator creator;
  creator.AvailableScans = availableScans_;
  creator.StrictTimeRange = strictTimeRange_;
  creator.ScansInChromatogramBatch = scansInChromatogramBatch_;
  creator.AccuratePrecursors = accuratePrecursors_;
  creator.FilterMassPrecision = filterMassPrecision_;
  creator.AllEvents = allEvents_;
  const auto fragments = creator.CreateOrderedChromatograms(chromatogramDeliveries);
  std::vector<Task> tasks;
  if (fragments.empty()) return tasks;

  Generation generation(static_cast<std::size_t>(maxWorkBacklog_));
  tbb::task_group consumers;
  std::int32_t started = 0;
  const auto startConsumer = [&] {
    auto done = std::make_shared<std::promise<void>>();
    tasks.push_back(done->get_future().share());
    ++started;
    generation.active.fetch_add(1);
    consumers.run([&generation, done] {
      try {
        Consume(generation);
        done->set_value();
      } catch (...) {
        done->set_exception(std::current_exception());
      }
    });
  };
  // A list worked off on the calling thread fails as a consumer would: the error goes to a
  // task of its own, and the lists after it are still worked off.
  const auto processHere = [&](const WorkList& list) {
    try {
      Isolated([&] { ProcessList(list); });
    } catch (...) {
      std::promise<void> failed;
      failed.set_exception(std::current_exception());
      tasks.push_back(failed.get_future().share());
    }
  };
  const auto addWork = [&](WorkList list) {
    for (;;) {
      if (generation.queue.TryAdd(list, 0ms)) break;
      // The queue is full: work through a list here instead of waiting, so that progress never
      // depends on a consumer having a thread, nor on one still running.
      if (auto taken = generation.queue.TryTake()) {
        processHere(*taken);
        continue;
      }
      if (generation.queue.TryAdd(list, 5ms)) break;
    }
    if (started < MinConsumerThreads || (started < consumerThreads_ && generation.queue.Count() >= 2)) {
      startConsumer();
    }
  };

  // A failure while reading scans stops the queueing; the lists already queued are still
  // worked off and delivered before the failure is passed on.
  std::exception_ptr producerError;
  try {
    SimpleScanWindow window(scanReader_, parallelScanReader_, availableScans_);
    window.SetLookahead(scansInChromatogramBatch_ / 2);
    if (readAhead_) {
      for (const auto& fragment : fragments) {
        if (!fragment.Empty) window.PlanScansWithin(fragment.StartIndex, fragment.EndIndex);
      }
    }
    for (const auto& group : GroupFragments(fragments, scansInChromatogramBatch_, consumerThreads_)) {
      WorkList list;
      list.reserve(group.size());
      for (const std::size_t i : group) {
        const auto& fragment = fragments[i];
        list.push_back({fragment, fragment.Empty ? nullptr : Isolated([&] {
          return window.ReturnScansWithin(fragment.StartIndex, fragment.EndIndex);
        })});
      }
      addWork(std::move(list));
    }
  } catch (...) {
    producerError = std::current_exception();
  }
  generation.queue.CompleteAdding();
  consumers.wait();
  // Lists left by consumers that all ended in errors.
  while (auto taken = generation.queue.TryTake()) processHere(*taken);
  if (producerError) std::rethrow_exception(producerError);
  return tasks;
}

}  // namespace VelmorPexton::Corvane::Data::Business
