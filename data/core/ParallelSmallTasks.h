#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Exceptions.h"
#include "data/core/IExecute.h"

namespace VelmorPexton::Corvane::Data {

// Runs many short, independent jobs on a few threads with one shared atomic job index (claimed
// a few jobs at a time) and no per-job task object. The calling thread always takes part; a run
// with N threads queues N - 1 worker items on the thread pool and waits for all of them before
// it returns.
//
// A run returns only after every job it started has finished, also when a job fails: the
// first failure (on any thread) is rethrown to the caller once the other threads are done,
// and no further jobs are claimed after it. Run state lives in the call, so one runner may
// serve several runs at once.
class ParallelSmallTasks {
 public:
  static constexpr std::int32_t DefaultMaxWorkers = 12;

  ParallelSmallTasks() = default;

  // Upper bound of threads used, the calling thread included. Negative means the default;
  // 0 and 1 run every job on the calling thread.
  std::int32_t MaxWorkers() const noexcept { return maxWorkers_; }
  void SetMaxWorkers(std::int32_t value) noexcept { maxWorkers_ = value; }

  // Jobs per thread share when deciding how many threads are worth starting (used above 1).
  std::int32_t BatchSize() const noexcept { return batchSize_; }
  void SetBatchSize(std::int32_t value) noexcept { batchSize_ = value; }

  // Hand the jobs to the thread pool's own parallel loop instead.
  bool UseTpl() const noexcept { return useTpl_; }
  void SetUseTpl(bool value) noexcept { useTpl_ = value; }

  // Number of threads (the calling thread included) a run of jobCount jobs uses under the
  // current settings; 1 means the jobs run in list order on the calling thread.
  std::int32_t ThreadsFor(std::size_t jobCount) const noexcept;

  // Runs every job exactly once and returns when all have finished. A null job fails with an
  // argument-null error naming "runners" before any job runs.
  void RunInParallel(const std::vector<std::shared_ptr<IExecute>>& runners) const;

  template <std::derived_from<IExecute> Job>
  void RunInParallel(const std::vector<std::shared_ptr<Job>>& runners) const {
    RequireNoNullJob(runners);
    Run(runners.size(), [&runners](std::size_t index) { runners[index]->Execute(); });
  }

  // A runner with the default settings runs the jobs.
  template <typename Jobs>
  static void ExecuteInParallel(const Jobs& runners) {
    ParallelSmallTasks().RunInParallel(runners);
  }

 private:
  template <typename Jobs>
  static void RequireNoNullJob(const Jobs& runners) {
    for (const auto& job : runners) {
      if (!job) throw ArgumentNullException("runners");
    }
  }

  void Run(std::size_t jobCount, const std::function<void(std::size_t)>& executeAt) const;

  std::int32_t maxWorkers_ = DefaultMaxWorkers;
  std::int32_t batchSize_ = 0;
  bool useTpl_ = false;
};

}  // namespace VelmorPexton::Corvane::Data
