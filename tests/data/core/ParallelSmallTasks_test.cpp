#include "data/core/ParallelSmallTasks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace VelmorPexton::Corvane::Data {
namespace {

// Counts its own runs and remembers where and in which order it ran.
class CountingJob : public IExecute {
 public:
  explicit CountingJob(std::atomic<int>* order = nullptr) : order_(order) {}
  void Execute() override {
    ++runs;
    thread = std::this_thread::get_id();
    if (order_ != nullptr) position = order_->fetch_add(1);
  }
  int runs = 0;
  int position = -1;
  std::thread::id thread;

 private:
  std::atomic<int>* order_;
};

std::vector<std::shared_ptr<CountingJob>> MakeJobs(std::size_t count, std::atomic<int>* order = nullptr) {
  std::vector<std::shared_ptr<CountingJob>> jobs;
  for (std::size_t i = 0; i < count; ++i) jobs.push_back(std::make_shared<CountingJob>(order));
  return jobs;
}

TEST(ParallelSmallTasksTest, DefaultsAfterConstruction) {
  ParallelSmallTasks runner;
  EXPECT_EQ(runner.MaxWorkers(), 12);
  EXPECT_EQ(runner.BatchSize(), 0);
  EXPECT_FALSE(runner.UseTpl());
}

TEST(ParallelSmallTasksTest, ThreadCountRules) {
  struct Case {
    std::int32_t maxWorkers;
    std::int32_t batchSize;
    std::size_t jobs;
    std::int32_t threads;
  };
  const Case cases[] = {
      {12, 0, 0, 0},     // an empty list uses no pool thread
      {12, 0, 3, 3},     // three jobs: the caller and two pool items
      {12, 0, 100, 12},  // capped by the workers
      {-5, 0, 100, 12},  // negative means the default
      {-1, 0, 5, 5},
      {0, 0, 100, 1},    // 0 and 1 both run on the caller
      {1, 0, 100, 1},
      {12, 10, 100, 10},  // batches: 100 / 10
      {12, 10, 101, 11},  // rounded up
      {12, 10, 5, 1},
      {12, 1, 7, 7},  // a batch of 1 is no batching
      {4, 3, 100, 4},
      {100, 0, 1000, 100},
  };
  for (const auto& c : cases) {
    ParallelSmallTasks runner;
    runner.SetMaxWorkers(c.maxWorkers);
    runner.SetBatchSize(c.batchSize);
    EXPECT_EQ(runner.ThreadsFor(c.jobs), c.threads)
        << "maxWorkers " << c.maxWorkers << " batch " << c.batchSize << " jobs " << c.jobs;
  }
}

// The first `expected` jobs of a run wait for one another, so they can only all meet when the
// run really has that many threads; no job ever sees more jobs running than threads exist.
// The wait is bounded so that a run with too few threads fails instead of hanging.
class Rendezvous {
 public:
  explicit Rendezvous(int expected) : expected_(expected) {}

  void Arrive() {
    std::unique_lock lock(mutex_);
    ++running_;
    peak_ = std::max(peak_, running_);
    callers_.insert(std::this_thread::get_id());
    if (++arrived_ <= expected_) {
      changed_.notify_all();
      if (!changed_.wait_for(lock, std::chrono::seconds(60), [this] { return arrived_ >= expected_; })) {
        missed_ = true;
      }
    }
    --running_;
  }

  bool Met() const { return !missed_ && arrived_ >= expected_; }
  int Peak() const { return peak_; }
  std::size_t Threads() const { return callers_.size(); }
  bool RanOn(std::thread::id id) const { return callers_.count(id) != 0; }

 private:
  const int expected_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
  int running_ = 0;
  int peak_ = 0;
  bool missed_ = false;
  std::set<std::thread::id> callers_;
};

class MeetingJob : public IExecute {
 public:
  explicit MeetingJob(Rendezvous* rendezvous) : rendezvous_(rendezvous) {}
  void Execute() override { rendezvous_->Arrive(); }

 private:
  Rendezvous* rendezvous_;
};

TEST(ParallelSmallTasksTest, RunsUseExactlyTheThreadsTheRulesGive) {
  struct Case {
    std::int32_t maxWorkers;
    std::int32_t batchSize;
    std::size_t jobs;
    int threads;
  };
  const Case cases[] = {
      {12, 0, 3, 3},     // three jobs with the defaults: the caller and two more
      {4, 0, 50, 4},     // capped by the workers
      {-5, 0, 40, 12},   // negative means the default
      {12, 10, 100, 10},  // batches: 100 / 10
      {12, 10, 101, 11},  // rounded up
  };
  for (const auto& c : cases) {
    Rendezvous rendezvous(c.threads);
    std::vector<std::shared_ptr<MeetingJob>> jobs;
    for (std::size_t i = 0; i < c.jobs; ++i) jobs.push_back(std::make_shared<MeetingJob>(&rendezvous));
    ParallelSmallTasks runner;
    runner.SetMaxWorkers(c.maxWorkers);
    runner.SetBatchSize(c.batchSize);
    runner.RunInParallel(jobs);
    const std::string label = "maxWorkers " + std::to_string(c.maxWorkers) + " batch " +
                              std::to_string(c.batchSize) + " jobs " + std::to_string(c.jobs);
    EXPECT_TRUE(rendezvous.Met()) << label;
    EXPECT_EQ(rendezvous.Peak(), c.threads) << label;
    EXPECT_EQ(rendezvous.Threads(), static_cast<std::size_t>(c.threads)) << label;
    EXPECT_TRUE(rendezvous.RanOn(std::this_thread::get_id())) << label << ": the caller takes part";
  }
}

TEST(ParallelSmallTasksTest, SingleWorkerRunsOnCallerInListOrder) {
  for (std::int32_t workers : {0, 1}) {
    std::atomic<int> order{0};
    auto jobs = MakeJobs(50, &order);
    ParallelSmallTasks runner;
    runner.SetMaxWorkers(workers);
    runner.RunInParallel(jobs);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      EXPECT_EQ(jobs[i]->runs, 1);
      EXPECT_EQ(jobs[i]->position, static_cast<int>(i));
      EXPECT_EQ(jobs[i]->thread, std::this_thread::get_id());
    }
  }
}

// An empty list needs no thread in either mode, succeeds, and leaves the runner as usable as
// before: the next run still runs every job once.
TEST(ParallelSmallTasksTest, EmptyListReturnsAtOnce) {
  for (const bool useTpl : {false, true}) {
    ParallelSmallTasks runner;
    runner.SetUseTpl(useTpl);
    runner.SetBatchSize(3);
    EXPECT_EQ(runner.ThreadsFor(0), 0);
    const std::vector<std::shared_ptr<IExecute>> none;
    EXPECT_NO_THROW(runner.RunInParallel(none)) << "platform loop " << useTpl;
    const std::vector<std::shared_ptr<CountingJob>> noJobs;
    EXPECT_NO_THROW(runner.RunInParallel(noJobs)) << "platform loop " << useTpl;
    EXPECT_NO_THROW(ParallelSmallTasks::ExecuteInParallel(noJobs));
    auto jobs = MakeJobs(10);
    runner.RunInParallel(jobs);
    for (const auto& job : jobs) EXPECT_EQ(job->runs, 1) << "platform loop " << useTpl;
  }
}

TEST(ParallelSmallTasksTest, NullJobIsRefusedBeforeAnyJobRuns) {
  auto first = std::make_shared<CountingJob>();
  std::vector<std::shared_ptr<IExecute>> jobs{first, nullptr, std::make_shared<CountingJob>()};
  ParallelSmallTasks runner;
  try {
    runner.RunInParallel(jobs);
    FAIL() << "expected an argument-null error";
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "runners");
  }
  EXPECT_EQ(first->runs, 0);
}

// Many runs of many jobs under varied settings: every job runs exactly once per run.
TEST(ParallelSmallTasksTest, StressEveryJobExactlyOnce) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::size_t> jobCount(0, 2000);
  std::uniform_int_distribution<std::int32_t> workers(-2, 16);
  std::uniform_int_distribution<std::int32_t> batch(0, 50);
  ParallelSmallTasks runner;
  for (int run = 0; run < 300; ++run) {
    auto jobs = MakeJobs(jobCount(random));
    runner.SetMaxWorkers(workers(random));
    runner.SetBatchSize(batch(random));
    runner.RunInParallel(jobs);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      ASSERT_EQ(jobs[i]->runs, 1) << "run " << run << " job " << i;
    }
  }
}

TEST(ParallelSmallTasksTest, PlatformLoopRunsEveryJobExactlyOnce) {
  ParallelSmallTasks runner;
  runner.SetUseTpl(true);
  for (std::size_t count : {1u, 7u, 1000u, 5000u}) {
    auto jobs = MakeJobs(count);
    runner.RunInParallel(jobs);
    for (const auto& job : jobs) ASSERT_EQ(job->runs, 1);
  }
}

// The static form with the defaults, also from several callers at once on one job type.
TEST(ParallelSmallTasksTest, ConcurrentCallersEachCompleteTheirOwnRun) {
  constexpr int kCallers = 6;
  std::vector<std::vector<std::shared_ptr<CountingJob>>> perCaller;
  for (int c = 0; c < kCallers; ++c) perCaller.push_back(MakeJobs(500));
  {
    std::vector<std::jthread> callers;
    for (int c = 0; c < kCallers; ++c) {
      callers.emplace_back([&perCaller, c] {
        for (int repeat = 0; repeat < 20; ++repeat) ParallelSmallTasks::ExecuteInParallel(perCaller[c]);
      });
    }
  }
  for (const auto& jobs : perCaller) {
    for (const auto& job : jobs) ASSERT_EQ(job->runs, 20);
  }
}

// Runs nested in jobs complete: a waiting thread runs its own run's queued workers.
TEST(ParallelSmallTasksTest, NestedRunsComplete) {
  class NestedJob : public IExecute {
   public:
    void Execute() override {
      inner = MakeJobs(40);
      ParallelSmallTasks::ExecuteInParallel(inner);
    }
    std::vector<std::shared_ptr<CountingJob>> inner;
  };
  std::vector<std::shared_ptr<NestedJob>> outer;
  for (int i = 0; i < 24; ++i) outer.push_back(std::make_shared<NestedJob>());
  ParallelSmallTasks::ExecuteInParallel(outer);
  for (const auto& job : outer) {
    ASSERT_EQ(job->inner.size(), 40u);
    for (const auto& innerJob : job->inner) ASSERT_EQ(innerJob->runs, 1);
  }
}

// A job that records when it is inside Execute; one chosen job throws.
class FailingJob : public IExecute {
 public:
  FailingJob(bool fails, std::atomic<int>* running) : fails_(fails), running_(running) {}
  void Execute() override {
    running_->fetch_add(1);
    started = true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    running_->fetch_sub(1);
    if (fails_) throw InvalidOperationException("job failed");
  }
  std::atomic<bool> started{false};

 private:
  bool fails_;
  std::atomic<int>* running_;
};

struct FailureCase {
  const char* name;
  std::size_t failing;  // index of the failing job; kFailureJobs means every job fails
  bool useTpl;
};
constexpr std::size_t kFailureJobs = 64;

void ExpectFailureAfterStartedJobsFinish(const FailureCase& c) {
  std::atomic<int> running{0};
  std::vector<std::shared_ptr<FailingJob>> jobs;
  for (std::size_t i = 0; i < kFailureJobs; ++i) {
    jobs.push_back(std::make_shared<FailingJob>(c.failing == kFailureJobs || i == c.failing, &running));
  }
  ParallelSmallTasks runner;
  runner.SetMaxWorkers(8);
  runner.SetUseTpl(c.useTpl);
  try {
    runner.RunInParallel(jobs);
    ADD_FAILURE() << c.name << ": expected the job's failure";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "job failed") << c.name;
  }
  // Nothing the run started is still running once the failure reaches the caller.
  EXPECT_EQ(running.load(), 0) << c.name;
  if (c.failing < kFailureJobs) {
    EXPECT_TRUE(jobs[c.failing]->started.load()) << c.name;
  }
}

TEST(ParallelSmallTasksTest, FailureReachesCallerAfterStartedJobsFinish) {
  for (const FailureCase& c :
       {FailureCase{"first", 0, false}, FailureCase{"middle", 31, false}, FailureCase{"last", kFailureJobs - 1, false},
        FailureCase{"every", kFailureJobs, false}}) {
    ExpectFailureAfterStartedJobsFinish(c);
  }
}

// Jobs claimed many at a time (2,000 jobs on 8 threads) still stop at a failure: once the
// failing job has thrown, another thread may be starting the one job it had reached, never the
// rest of its claim. A job that starts after the throw lingers, so that the failure is surely
// recorded before that thread could reach its next job.
TEST(ParallelSmallTasksTest, JobsClaimedTogetherStartNoJobAfterAFailure) {
  constexpr std::size_t kJobs = 2000;
  constexpr std::int32_t kThreads = 8;
  class Job : public IExecute {
   public:
    Job(bool fails, std::atomic<bool>* thrown, std::atomic<int>* late, std::atomic<int>* running)
        : fails_(fails), thrown_(thrown), late_(late), running_(running) {}
    void Execute() override {
      running_->fetch_add(1);
      if (fails_) {
        thrown_->store(true);
        running_->fetch_sub(1);
        throw InvalidOperationException("job failed");
      }
      if (thrown_->load()) {
        late_->fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      running_->fetch_sub(1);
    }

   private:
    bool fails_;
    std::atomic<bool>* thrown_;
    std::atomic<int>* late_;
    std::atomic<int>* running_;
  };
  for (const std::size_t failing : {std::size_t{0}, kJobs / 2, kJobs - 1}) {
    std::atomic<bool> thrown{false};
    std::atomic<int> late{0};
    std::atomic<int> running{0};
    std::vector<std::shared_ptr<Job>> jobs;
    for (std::size_t i = 0; i < kJobs; ++i)
      jobs.push_back(std::make_shared<Job>(i == failing, &thrown, &late, &running));
    ParallelSmallTasks runner;
    runner.SetMaxWorkers(kThreads);
    ASSERT_EQ(runner.ThreadsFor(kJobs), kThreads);
    EXPECT_THROW(runner.RunInParallel(jobs), InvalidOperationException) << "failing job " << failing;
    EXPECT_EQ(running.load(), 0) << "failing job " << failing;
    EXPECT_LE(late.load(), kThreads - 1) << "failing job " << failing;
  }
}

TEST(ParallelSmallTasksTest, PlatformLoopFailureReachesCallerAfterStartedJobsFinish) {
  ExpectFailureAfterStartedJobsFinish({"middle, platform loop", 31, true});
}

TEST(ParallelSmallTasksTest, FailureOnCallerThreadPropagatesUnchanged) {
  std::atomic<int> running{0};
  std::vector<std::shared_ptr<IExecute>> jobs{std::make_shared<FailingJob>(false, &running),
                                              std::make_shared<FailingJob>(true, &running)};
  ParallelSmallTasks runner;
  runner.SetMaxWorkers(1);
  EXPECT_THROW(runner.RunInParallel(jobs), InvalidOperationException);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data
