#include "data/core/ParallelSmallTasks.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace VelmorPexton::Corvane::Data {

std::int32_t ParallelSmallTasks::ThreadsFor(std::size_t jobCount) const noexcept {
  const std::int64_t workers = maxWorkers_ < 0 ? DefaultMaxWorkers : std::max<std::int32_t>(maxWorkers_, 1);
  std::uint64_t units = jobCount;
  if (batchSize_ > 1) {
    const auto batch = static_cast<std::uint64_t>(batchSize_);
    units = units / batch + (units % batch != 0 ? 1 : 0);
  }
  return static_cast<std::int32_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(workers), units));
}

void ParallelSmallTasks::RunInParallel(const std::vector<std::shared_ptr<IExecute>>& runners) const {
  RequireNoNullJob(runners);
  Run(runners.size(), [&runners](std::size_t index) { runners[index]->Execute(); });
}

namespace {

// The shared state of one run: the next job to claim and the first failure seen.
class RunState {
 public:
  RunState(std::size_t jobCount, std::size_t claim, const std::function<void(std::size_t)>& executeAt)
      : jobCount_(jobCount), claim_(claim), executeAt_(executeAt) {}

  // Claims and runs jobs until none are left or some job has failed. Never throws: a failure
  // is kept for the caller, who rethrows it once every thread has stopped.
  void ClaimAndRun() noexcept {
    try {
      // Jobs are claimed a few at a time: one shared claim per tiny job makes every thread
      // wait on the same cache line. A failure still stops the claimer before its next job.
      while (!failed_.load(std::memory_order_acquire)) {
        const std::size_t first = nextJobIndex_.fetch_add(claim_, std::memory_order_relaxed);
        if (first >= jobCount_) return;
        const std::size_t last = std::min(jobCount_, first + claim_);
        for (std::size_t index = first; index < last; ++index) {
          if (index != first && failed_.load(std::memory_order_acquire)) return;
          executeAt_(index);
        }
      }
    } catch (...) {
      Record(std::current_exception());
    }
  }

  void Record(std::exception_ptr failure) noexcept {
    std::lock_guard lock(mutex_);
    if (!firstFailure_) firstFailure_ = std::move(failure);
    failed_.store(true, std::memory_order_release);
  }

  void RethrowFailure() {
    std::lock_guard lock(mutex_);
    if (firstFailure_) std::rethrow_exception(firstFailure_);
  }

 private:
  const std::size_t jobCount_;
  const std::size_t claim_;
  const std::function<void(std::size_t)>& executeAt_;
  std::atomic<std::size_t> nextJobIndex_{0};
  std::atomic<bool> failed_{false};
  std::mutex mutex_;
  std::exception_ptr firstFailure_;
};

// Runs the claiming loop on `extraWorkers` workers and on the calling thread, and returns when
// all of them have stopped.
void RunWorkers(std::int32_t extraWorkers, RunState& state) {
#if defined(__SANITIZE_THREAD__)
  // The thread pool library is not instrumented, so ThreadSanitizer would not see its
  // synchronisation and would flag the run state; a checked build gives each worker a thread
  // of its own, joined before the run returns.
  std::vector<std::jthread> workers;
  workers.reserve(static_cast<std::size_t>(extraWorkers));
  try {
    for (std::int32_t i = 0; i < extraWorkers; ++i) workers.emplace_back([&state] { state.ClaimAndRun(); });
  } catch (const std::system_error&) {
    // No further thread: the ones started and the caller finish the jobs between them.
  }
  state.ClaimAndRun();
#else
  // Workers are items of a task group on the shared thread pool, so a run starts no thread of
  // its own. The wait runs any item that no pool thread has taken yet, so a busy pool or a run
  // nested in a job cannot leave the caller waiting for a worker that never starts, and the
  // isolation keeps the waiting thread from picking up unrelated outer work.
  tbb::this_task_arena::isolate([&] {
    tbb::task_group workers;
    try {
      for (std::int32_t i = 0; i < extraWorkers; ++i) workers.run([&state] { state.ClaimAndRun(); });
    } catch (...) {
      // Queuing failed: stop the items already queued from claiming jobs; they are waited for.
      state.Record(std::current_exception());
    }
    state.ClaimAndRun();
    workers.wait();
  });
#endif
}

}  // namespace

void ParallelSmallTasks::Run(std::size_t jobCount, const std::function<void(std::size_t)>& executeAt) const {
  if (useTpl_) {
    // The pool's loop waits for every started iteration before it rethrows a failure. The
    // isolation keeps a waiting thread from picking up unrelated outer work.
    tbb::this_task_arena::isolate([&] {
      tbb::parallel_for(tbb::blocked_range<std::size_t>(0, jobCount, 1),
                        [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) executeAt(i);
                        });
    });
    return;
  }

  const std::int32_t threads = ThreadsFor(jobCount);
  if (threads <= 1) {
    for (std::size_t i = 0; i < jobCount; ++i) executeAt(i);
    return;
  }

  // About eight claims per thread: few enough to keep the shared index cold, enough that a
  // thread whose jobs run long leaves the rest to the others.
  const std::size_t claim = std::max<std::size_t>(1, jobCount / (8 * static_cast<std::size_t>(threads)));
  RunState state(jobCount, claim, executeAt);
  RunWorkers(threads - 1, state);
  state.RethrowFailure();
}

}  // namespace VelmorPexton::Corvane::Data
