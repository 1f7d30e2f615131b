// Cost of one run of the small-task runner: jobs claimed through the shared job index against
// the thread pool's own loop, for a few heavier jobs (resampling) and many tiny ones (filter
// texts).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <oneapi/tbb/parallel_for.h>

#include "data/core/ParallelSmallTasks.h"

namespace {

using VelmorPexton::Corvane::Data::IExecute;
using VelmorPexton::Corvane::Data::ParallelSmallTasks;

class SumJob : public IExecute {
 public:
  explicit SumJob(int work) : work_(work) {}
  void Execute() override {
    double sum = 0.0;
    for (int i = 1; i <= work_; ++i) sum += std::sqrt(static_cast<double>(i));
    result = sum;
  }
  double result = 0.0;

 private:
  int work_;
};

void RunJobs(benchmark::State& state, bool useTpl) {
  const auto jobCount = static_cast<std::size_t>(state.range(0));
  const int work = static_cast<int>(state.range(1));
  std::vector<std::shared_ptr<SumJob>> jobs;
  for (std::size_t i = 0; i < jobCount; ++i) jobs.push_back(std::make_shared<SumJob>(work));
  ParallelSmallTasks runner;
  runner.SetUseTpl(useTpl);
  for (auto _ : state) {
    runner.RunInParallel(jobs);
    benchmark::DoNotOptimize(jobs.front()->result);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * jobCount));
}

void BM_SmallTasksClaimedJobs(benchmark::State& state) { RunJobs(state, false); }
void BM_SmallTasksPlatformLoop(benchmark::State& state) { RunJobs(state, true); }

BENCHMARK(BM_SmallTasksClaimedJobs)->Args({24, 20000})->Args({2000, 50})->UseRealTime();
BENCHMARK(BM_SmallTasksPlatformLoop)->Args({24, 20000})->Args({2000, 50})->UseRealTime();

}  // namespace

namespace {
// The bound of the runner: the pool's parallel_for over the same jobs with its own partitioner.
void BM_SmallTasksParallelForBound(benchmark::State& state) {
  const auto jobCount = static_cast<std::size_t>(state.range(0));
  const int work = static_cast<int>(state.range(1));
  std::vector<std::shared_ptr<SumJob>> jobs;
  for (std::size_t i = 0; i < jobCount; ++i) jobs.push_back(std::make_shared<SumJob>(work));
  for (auto _ : state) {
    tbb::parallel_for(std::size_t{0}, jobCount, [&](std::size_t i) { jobs[i]->Execute(); });
    benchmark::DoNotOptimize(jobs.front()->result);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * jobCount));
}
BENCHMARK(BM_SmallTasksParallelForBound)->Args({24, 20000})->Args({2000, 50})->UseRealTime();
}  // namespace
