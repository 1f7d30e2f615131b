// The chromatogram engine over scans held in memory: fragments, bounds, the scan window, the
// work lists, and whole generations, including their failures.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <tbb/task_arena.h>

#include "base/Exceptions.h"
#include "data/chromatograms/ChromatogramSignal.h"
#include "data/chromatograms/IChromatogramDelivery.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanEventHelper.h"
#include "data/events/ScanSelect.h"
#include "data/spectra/Range.h"
#include "data/spectra/ScanWithSimpleDataLocal.h"
#include "data/spectra/SimpleScan.h"
#include "data/spectra/SimpleScanHeader.h"
#include "processing/chromatograms/ChromatogramBatchGenerator.h"
#include "processing/chromatograms/ChromatogramFragmentCreator.h"
#include "processing/chromatograms/SimpleScanWindow.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

namespace DI = Interfaces;
using HeaderPtr = std::shared_ptr<DI::ISimpleScanHeader>;

// Lets the scan itself load and fails only when its name is asked for, so the error arises while
// scans are matched to a request's names and not in the reader.
class FailingNameEvent : public ScanEventBuilder {
 public:
  std::string Name() const override { throw InvalidOperationException("filter failed"); }
};

// Scan i: time `step` * i, number i + 1, one peak at mass 100 + i % 7 of intensity i + 1;
// events named "even" or "odd" by scan index.
struct MemoryScans {
  // The step of 0.125 is an exact binary fraction, so times can be compared for equality and a
  // limit such as 10.0 falls exactly on scan index 80. `reads` gets its full size here because
  // atomics cannot be moved, which rules out growing the vector later.
  explicit MemoryScans(std::int32_t count, double step = 0.125) : reads(static_cast<std::size_t>(count)) {
    auto list = std::make_shared<ScanList>();
    for (std::int32_t i = 0; i < count; ++i) list->push_back(std::make_shared<SimpleScanHeader>(step * i, i + 1));
    headers = list;
  }
  std::shared_ptr<const ScanList> headers;
  // Atomic because the reader may be called from more than one thread. A test that reuses the
  // scans has to set the counts back to 0 itself.
  std::vector<std::atomic<int>> reads;
  std::int32_t failAt = -1;      // the reader fails at this scan index
  std::int32_t failNameAt = -1;  // this scan's event fails when its name is asked

  SimpleScanWithHeader Read(const HeaderPtr& header) {
    const auto index = static_cast<std::size_t>(header->ScanNumber() - 1);
    if (static_cast<std::int32_t>(index) == failAt) throw InvalidOperationException("scan reader failed");
    ++reads[index];
    auto event = static_cast<std::int32_t>(index) == failNameAt ? std::make_shared<FailingNameEvent>()
                                                                : std::make_shared<ScanEventBuilder>();
    // The name goes by index, not by scan number: scan number 1 has index 0 and is "even", so the
    // scans named "odd" carry the numbers 2, 4, 6 and so on.
    event->SetName(index % 2 == 0 ? "even" : "odd");
    SimpleScanWithHeader scan;
    scan.SetHeader(header);
    scan.SetScan(std::make_shared<ScanWithSimpleDataLocal>(
        std::make_shared<ScanEventHelper>(event, -1),
        std::make_shared<SimpleScan>(MakeSharedArray<double>({100.0 + static_cast<double>(index % 7)}),
                                     MakeSharedArray<double>({static_cast<double>(index + 1)}))));
    return scan;
  }
  ChromatogramBatchGenerator Generator() {
    ChromatogramBatchGenerator g;
    g.SetAvailableScans(headers);
    // The reader keeps a pointer to this object, so the scans must outlive the generator and must
    // not move. The fail settings are looked up at each read, so they can still be set after this
    // call.
    g.SetScanReader([this](const HeaderPtr& h) { return Read(h); });
    return g;
  }
};

// A request whose value is the scan's first intensity through `value`, over `range`.
class Request : public DI::IChromatogramRequest {
 public:
  using Value = std::function<double(const DI::ISimpleScanWithHeader&)>;
  Request(std::shared_ptr<DI::IRangeAccess> range, Value value, std::vector<std::string> names = {})
      : range_(std::move(range)), value_(std::move(value)) {
    auto select = std::make_shared<ScanSelect>();
    select->SetNames(std::move(names));
    select_ = select;
  }
  bool RequiresScanData() const override { return true; }
  std::shared_ptr<DI::IRangeAccess> RetentionTimeRange() const override { return range_; }
  std::shared_ptr<DI::IScanSelect> ScanSelector() const override { return select_; }
  double ValueForScan(const DI::ISimpleScanWithHeader& scan) const override { return value_(scan); }

 private:
  std::shared_ptr<DI::IRangeAccess> range_;
  Value value_;
  std::shared_ptr<DI::IScanSelect> select_;
};

double FirstIntensity(const DI::ISimpleScanWithHeader& scan) { return scan.Data()->Intensities()->at(0); }

class Delivery : public DI::IChromatogramDelivery {
 public:
  explicit Delivery(std::shared_ptr<DI::IChromatogramRequest> request, bool fail = false)
      : request_(std::move(request)), fail_(fail) {}
  std::shared_ptr<DI::IChromatogramRequest> Request() const override { return request_; }
  // A failing delivery throws before it stores anything, so Calls stays 0 and Signal stays null.
  // The lock covers only the write; the getters read without it and have to wait until the
  // generation has ended.
  void Process(std::shared_ptr<ChromatogramSignal> signal) override {
    if (fail_) throw InvalidOperationException("delivery failed");
    std::lock_guard lock(mutex_);
    signal_ = std::move(signal);
    ++calls_;
  }
  std::shared_ptr<ChromatogramSignal> Signal() const { return signal_; }
  int Calls() const { return calls_; }

 private:
  std::shared_ptr<DI::IChromatogramRequest> request_;
  bool fail_;
  std::mutex mutex_;
  std::shared_ptr<ChromatogramSignal> signal_;
  int calls_ = 0;
};

std::shared_ptr<Delivery> Over(double low, double high, Request::Value value = FirstIntensity,
                               std::vector<std::string> names = {}) {
  return std::make_shared<Delivery>(
      std::make_shared<Request>(std::make_shared<Range>(low, high), std::move(value), std::move(names)));
}

void Generate(ChromatogramBatchGenerator& generator, const std::vector<std::shared_ptr<DI::IChromatogramDelivery>>& d) {
  // Waits for the tasks in the order they were returned. get hands on the exception of a failed
  // task, so the first failure met ends the loop and reaches the test.
  for (const auto& task : generator.GenerateChromatograms(d)) task.get();
}

std::vector<int> ThreadCounts() {
  return {1, 2, static_cast<int>(std::max(2u, std::thread::hardware_concurrency()))};
}

TEST(ChromatogramFragmentsTest, ChromatogramsAreCutIntoBatchesWithALongerLastOne) {
  struct Case {
    std::int32_t scans;
    std::vector<std::int32_t> sizes;
  };
  // A batch holds 800 scans, and a rest of up to 400 is added to the last one. 2000 leaves 400
  // after two batches, so the second grows to 1200; 2001 leaves 401, which becomes a batch of its
  // own.
  for (const Case& c : {Case{2000, {800, 1200}}, Case{2001, {800, 800, 401}}, Case{1200, {1200}}, Case{1, {1}}}) {
    MemoryScans scans(c.scans);
    ChromatogramFragmentCreator creator;
    creator.AvailableScans = scans.headers;
    const auto fragments = creator.CreateOrderedChromatograms({Over(-1.0, 1e9)});
    std::vector<std::int32_t> sizes;
    for (const auto& f : fragments) sizes.push_back(f.EndIndex - f.StartIndex + 1);
    EXPECT_EQ(sizes, c.sizes) << c.scans << " scans";
    EXPECT_TRUE(fragments.back().IsFinal);
    EXPECT_EQ(fragments.back().Aggregator->Batches(), static_cast<std::int32_t>(c.sizes.size()));
  }
}

TEST(ChromatogramFragmentsTest, TimeWindowsBecomeScanIndexRanges) {
  // Nine scans at 1.0, 1.125, ... 2.0 minutes (exact binary fractions).
  auto list = std::make_shared<ScanList>();
  for (int i = 0; i < 9; ++i) list->push_back(std::make_shared<SimpleScanHeader>(1.0 + 0.125 * i, i + 1));
  list->push_back(std::make_shared<SimpleScanHeader>(2.0, 10));  // a second scan at 2.0
  struct Case {
    double low, high;
    bool strict;
    std::int32_t first, last;  // last < first: no scans
  };
  // Without the strict setting, a limit between two scans takes in the neighbour outside: 1.05 to
  // 1.95 gives indexes 0 to 8, and strict gives 1 to 7. A limit that hits a scan is not widened,
  // so 2.0 to 2.0 gives 8 and 9, both scans at that time. A window before the first scan still
  // gives scan 0 unless strict, while one after the last gives none.
  const std::vector<Case> cases = {
      {1.05, 1.95, false, 0, 8},  {1.05, 1.95, true, 1, 7},   {1.125, 1.25, true, 1, 2},
      {0.0, 0.5, false, 0, 0},    {0.0, 0.5, true, 0, -1},    {1.13, 1.2, true, 2, 1},
      {2.5, 3.0, false, 10, 9},   {1.9, 2.0, true, 8, 9},     {2.0, 2.0, false, 8, 9},
  };
  for (const auto& c : cases) {
    ChromatogramBoundsFinder finder;
    finder.AvailableScans = list;
    finder.StrictTimeRange = c.strict;
    const Range window(c.low, c.high);
    const auto [first, last] = finder.FindIndexRangeForChromatogram(&window);
    // An empty range may come back past the end or with the last index before the first, so its
    // exact indexes are not compared.
    const bool empty = first >= 10 || last < first;
    EXPECT_EQ(empty, c.last < c.first) << c.low << "-" << c.high << (c.strict ? " strict" : "");
    if (!empty) {
      EXPECT_EQ(first, c.first) << c.low << "-" << c.high;
      EXPECT_EQ(last, c.last) << c.low << "-" << c.high;
    }
  }
}

TEST(ScanWindowTest, SlidesForwardReadingEachScanOnce) {
  MemoryScans scans(1000);
  SimpleScanWindow window([&](const HeaderPtr& h) { return scans.Read(h); }, nullptr, scans.headers);
  window.SetLookahead(100);
  const auto first = window.ReturnScansWithin(0, 99);
  ASSERT_EQ(first->size(), 100u);
  // The window now starts at 50 and reads on from 100, where the first load ended. With a
  // look-ahead of 100 that goes to 200, one further than asked.
  const auto second = window.ReturnScansWithin(50, 199);
  ASSERT_EQ(second->size(), 150u);
  EXPECT_EQ(second->front()->Index(), 50);
  EXPECT_EQ(second->back()->Index(), 199);
  EXPECT_EQ(window.ReturnScansWithin(50, 199), second);  // the same range again: the same array
  EXPECT_EQ(scans.reads[200].load(), 1);                 // read ahead up to 200
  EXPECT_EQ(scans.reads[201].load(), 0);
  // The window has moved on to start at 50 and does not go back, so an earlier range gives an
  // empty array instead of a second read of its scans.
  EXPECT_TRUE(window.ReturnScansWithin(10, 20)->empty());  // before the window
  const auto later = window.ReturnScansWithin(600, 610);   // past the window: exactly that range
  EXPECT_EQ(later->size(), 11u);
  EXPECT_EQ(scans.reads[611].load(), 0);
  // Reading goes on from 611, and 611 + 100 = 711 falls short of the 950 asked for, so the larger
  // of the two decides. In the next call 951 + 100 is cut to the last scan, 999.
  EXPECT_EQ(window.ReturnScansWithin(605, 950)->size(), 346u);  // far beyond: up to the end asked
  EXPECT_EQ(scans.reads[951].load(), 0);
  const auto tail = window.ReturnScansWithin(940, 960);  // the look-ahead stops at the last scan
  EXPECT_EQ(tail->size(), 21u);
  EXPECT_EQ(scans.reads[999].load(), 1);
  for (const auto& n : scans.reads) EXPECT_LE(n.load(), 1);
}

TEST(ScanWindowTest, APlanMirrorsTheLoadsAndAMismatchFails) {
  MemoryScans scans(1000);
  SimpleScanWindow window([&](const HeaderPtr& h) { return scans.Read(h); }, nullptr, scans.headers);
  window.SetLookahead(100);
  // The plan records the loads and not the ranges asked for: 50 to 199 becomes 100 to 200, because
  // 0 to 99 is already there and the look-ahead reaches 200. Later calls have to ask for what was
  // planned, as the second window shows.
  window.PlanScansWithin(0, 99);
  window.PlanScansWithin(50, 199);
  EXPECT_EQ(window.WorkPlan(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 99}, {100, 200}}));
  EXPECT_EQ(window.ReturnScansWithin(0, 99)->size(), 100u);
  EXPECT_EQ(window.ReturnScansWithin(50, 199)->back()->Index(), 199);

  SimpleScanWindow wrong([&](const HeaderPtr& h) { return scans.Read(h); }, nullptr, scans.headers);
  wrong.PlanScansWithin(0, 99);
  // EXPECT_THROW checks only the type, so the inner catch compares the text and throws the same
  // exception on for the macro to see.
  EXPECT_THROW(
      {
        try {
          wrong.ReturnScansWithin(0, 98);
        } catch (const InvalidOperationException& e) {
          EXPECT_STREQ(e.what(), "Mismatch in work plan");
          throw;
        }
      },
      InvalidOperationException);
}

TEST(ChromatogramBatchGeneratorTest, WorkListsGroupNearbyStartsAndSpreadTheLastFinals) {
  auto fragment = [](std::int32_t start, bool final) {
    ChromatogramFragmentRequest f;
    f.StartIndex = start;
    f.EndIndex = start + 10;
    f.IsFinal = final;
    return f;
  };
  // The result holds positions in the list of fragments, not scan indexes. Starts 0, 300 and 400
  // share one work list, while the final fragment at 401 gets its own.
  const auto nearby =
      ChromatogramBatchGenerator::GroupFragments({fragment(0, false), fragment(300, false), fragment(400, false),
                                                  fragment(401, true)}, 800, 1);
  EXPECT_EQ(nearby, (std::vector<std::vector<std::size_t>>{{0, 1, 2}, {3}}));
  std::vector<ChromatogramFragmentRequest> finals;
  for (int i = 0; i < 8; ++i) finals.push_back(fragment(i, true));
  // Eight final fragments at starts 0 to 7 lie close enough together for one list, yet the last
  // argument of 4 splits them into four lists of two.
  const auto spread = ChromatogramBatchGenerator::GroupFragments(finals, 800, 4);
  EXPECT_EQ(spread, (std::vector<std::vector<std::size_t>>{{0, 1}, {2, 3}, {4, 5}, {6, 7}}));
}

TEST(ChromatogramBatchGeneratorTest, SettingsAndEmptyCalls) {
  ChromatogramBatchGenerator g;
  g.SetConsumerThreads(1);
  EXPECT_EQ(g.ConsumerThreads(), 2);
  EXPECT_EQ(g.ScansInChromatogramBatch(), 800);
  EXPECT_EQ(g.MaxWorkBacklog(), 20);
  // The list of deliveries is empty here too, so the missing scans and reader have to be noticed
  // before an empty list returns early, as it does for the ready generator below.
  EXPECT_THROW(g.GenerateChromatograms({}), InvalidOperationException);  // no scans, no reader
  MemoryScans scans(10);
  auto ready = scans.Generator();
  EXPECT_TRUE(ready.GenerateChromatograms({}).empty());
}

TEST(ChromatogramBatchGeneratorTest, ManyChromatogramsShareOneReadOfEachScanAndAgreeWithTheirSums) {
  MemoryScans scans(3000);
  std::vector<std::vector<double>> firstRun;
  for (const int threads : ThreadCounts()) {
    for (const bool readAhead : {false, true}) {
      SCOPED_TRACE(std::to_string(threads) + (readAhead ? " threads, reading ahead" : " threads"));
      // The scans are shared by all six runs, so the counts start again at 0; otherwise the check
      // for exactly one read would fail from the second run on.
      for (auto& n : scans.reads) n = 0;
      std::vector<std::shared_ptr<Delivery>> deliveries;
      std::vector<std::shared_ptr<DI::IChromatogramDelivery>> all;
      for (int k = 0; k < 12; ++k) {
        // Chromatogram k starts at 12.5 x k minutes, which is scan index 100 x k, and multiplies
        // by k + 1. Different starts and factors reveal a mix-up between chromatograms: for k = 2
        // the first value has to be 201 x 3 = 603.
        deliveries.push_back(Over(0.125 * 100 * k, 1e9, [k](const DI::ISimpleScanWithHeader& s) {
          return FirstIntensity(s) * (k + 1);
        }));
        all.push_back(deliveries.back());
      }
      deliveries.push_back(Over(0.0, 1e9, FirstIntensity, {"odd"}));
      all.push_back(deliveries.back());
      auto generator = scans.Generator();
      generator.SetReadAhead(readAhead);
      tbb::task_arena arena(threads);
      arena.execute([&] { Generate(generator, all); });
      for (const auto& n : scans.reads) ASSERT_EQ(n.load(), 1) << threads << " threads";
      std::vector<std::vector<double>> run;
      for (int k = 0; k < 12; ++k) {
        const auto& d = *deliveries[static_cast<std::size_t>(k)];
        ASSERT_EQ(d.Calls(), 1);
        const auto signal = d.Signal();
        ASSERT_EQ(signal->Length(), 3000 - 100 * k);
        for (std::int32_t i = 0; i < signal->Length(); ++i) {
          const std::int32_t index = 100 * k + i;
          ASSERT_EQ(signal->Scans()[static_cast<std::size_t>(i)], index + 1);
          ASSERT_EQ(signal->Times()[static_cast<std::size_t>(i)], 0.125 * index);
          ASSERT_EQ(signal->Intensities()[static_cast<std::size_t>(i)], (index + 1.0) * (k + 1));
        }
        run.emplace_back(signal->Intensities().begin(), signal->Intensities().end());
      }
      const auto odd = deliveries.back()->Signal();
      ASSERT_EQ(odd->Length(), 1500);
      for (std::int32_t i = 0; i < odd->Length(); ++i) EXPECT_EQ(odd->Scans()[static_cast<std::size_t>(i)], 2 * i + 2);
      // The first run, with one thread and no reading ahead, sets the values that the other runs
      // have to match exactly.
      if (firstRun.empty()) firstRun = run;
      EXPECT_EQ(run, firstRun);
    }
  }
}

TEST(ChromatogramBatchGeneratorTest, WindowsWithoutScansAndSelectionsWithoutMatchesGiveEmptySignals) {
  MemoryScans scans(2000);
  auto after = Over(1000.0, 2000.0);
  auto none = Over(0.0, 1e9, FirstIntensity, {"no such compound"});
  auto generator = scans.Generator();
  // Needed for `between`: 0.126 to 0.127 lies between the scans at 0.125 and 0.25, and without
  // strict limits those two would be taken in. `after` starts at 1000 minutes, beyond the last
  // scan at 1999 x 0.125 = 249.875.
  generator.SetStrictTimeRange(true);
  auto between = Over(0.126, 0.127);
  Generate(generator, {after, none, between});
  for (const auto& d : {after, none, between}) {
    ASSERT_EQ(d->Calls(), 1);
    EXPECT_EQ(d->Signal()->Length(), 0);
  }
}

TEST(ChromatogramBatchGeneratorTest, AFailureAnywhereEndsTheGenerationWithThatFailure) {
  // Each case fails once, late in a long pass; the generation must end with that error (the
  // harness's time-out catches a hang) whatever the thread count.
  struct Case {
    const char* name;
    const char* message;
    std::function<std::vector<std::shared_ptr<DI::IChromatogramDelivery>>(MemoryScans&)> make;
  };
  // The scan failures lie at indexes 4320 (scan number 4321), 5000 and 6000 of 8000. The filter
  // case needs a request with names, since its event throws only when the name is asked for.
  const std::vector<Case> cases = {
      {"value function", "value failed",
       [](MemoryScans&) {
         return std::vector<std::shared_ptr<DI::IChromatogramDelivery>>{
             Over(0.0, 1e9), Over(0.0, 1e9, [](const DI::ISimpleScanWithHeader& s) {
               if (s.Header()->ScanNumber() == 4321) throw std::runtime_error("value failed");
               return 1.0;
             })};
       }},
      {"delivery", "delivery failed",
       [](MemoryScans&) {
         return std::vector<std::shared_ptr<DI::IChromatogramDelivery>>{
             Over(0.0, 1e9), std::make_shared<Delivery>(std::make_shared<Request>(std::make_shared<Range>(0.0, 1e9),
                                                                                 FirstIntensity), true)};
       }},
      {"filter test", "filter failed",
       [](MemoryScans& scans) {
         scans.failNameAt = 5000;
         return std::vector<std::shared_ptr<DI::IChromatogramDelivery>>{Over(0.0, 1e9),
                                                                         Over(0.0, 1e9, FirstIntensity, {"odd"})};
       }},
      {"scan reader", "scan reader failed",
       [](MemoryScans& scans) {
         scans.failAt = 6000;
         return std::vector<std::shared_ptr<DI::IChromatogramDelivery>>{Over(0.0, 1e9), Over(10.0, 1e9)};
       }},
  };
  for (const auto& c : cases) {
    for (const int run : {0, 1, 2, 3, 4, 5}) {
      const int threads = ThreadCounts()[static_cast<std::size_t>(run % 3)];
      const bool readAhead = run >= 3;
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads" +
                   (readAhead ? ", reading ahead" : ""));
      MemoryScans scans(8000);
      // Some cases set a fail index on the scans here, so this has to come before the generation.
      // Fresh scans for each run keep one failure out of the next.
      auto deliveries = c.make(scans);
      auto generator = scans.Generator();
      // 2 is far below the default of 20 and below the ten batches of 800 that 8000 scans make, so
      // a failure meets work that is still outstanding.
      generator.SetMaxWorkBacklog(2);
      generator.SetReadAhead(readAhead);
      // The message is checked only inside the catch, so without this flag a generation that ended
      // without an error would pass.
      bool failed = false;
      tbb::task_arena arena(threads);
      arena.execute([&] {
        try {
          Generate(generator, deliveries);
        } catch (const std::exception& e) {
          failed = true;
          EXPECT_STREQ(e.what(), c.message);
        }
      });
      EXPECT_TRUE(failed);
    }
  }
}

TEST(ChromatogramBatchGeneratorTest, AFailureLeavesTheOtherChromatogramsDelivered) {
  // 8000 scans, 0.125 min apart. "early" covers scans 0..80, in the first work list only;
  // "late" starts at scan 4000, in lists of its own; "all" runs through every list.
  struct Case {
    const char* name;
    const char* message;
    std::int32_t failAt;  // the scan reader fails here (-1: never)
    bool failEarly;       // the early chromatogram's value function fails
    bool wantEarly, wantLate;
  } const cases[] = {
      // The lists queued before the failure are still worked off: what they complete is
      // delivered, what needed scans beyond the failure is not.
      {"scan reader", "scan reader failed", 2000, false, true, false},
      // Only the list that met the failure is lost; every other list is worked off.
      {"value function", "value failed", -1, true, false, true},
  };
  for (const auto& c : cases) {
    for (const int threads : ThreadCounts()) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
      MemoryScans scans(8000);
      scans.failAt = c.failAt;
      // Scan number 40 is index 39, inside the 81 scans of `early`. The other two chromatograms
      // use a function that does not throw this error, so in the second case it can come only from
      // here.
      auto early = Over(0.0, 10.0, [&c](const DI::ISimpleScanWithHeader& s) {
        if (c.failEarly && s.Header()->ScanNumber() == 40) throw std::runtime_error("value failed");
        return FirstIntensity(s);
      });
      auto late = Over(500.0, 1e9);
      auto all = Over(0.0, 1e9);
      auto generator = scans.Generator();
      std::string error;
      tbb::task_arena arena(threads);
      arena.execute([&] {
        try {
          Generate(generator, {early, late, all});
        } catch (const std::exception& e) {
          error = e.what();
        }
      });
      EXPECT_EQ(error, c.message);
      EXPECT_EQ(early->Calls(), c.wantEarly ? 1 : 0);
      EXPECT_EQ(late->Calls(), c.wantLate ? 1 : 0);
      // EXPECT_EQ above does not stop the test, so the pointer is checked before it is used. The
      // upper limit is included: 10.0 / 0.125 = 80 gives scans 0 to 80, and the last of them has
      // intensity 81.
      if (c.wantEarly && early->Signal()) {
        ASSERT_EQ(early->Signal()->Length(), 81);
        EXPECT_EQ((*early->Signal()->SignalIntensities())[80], 81.0);
      }
      if (c.wantLate && late->Signal()) {
        ASSERT_EQ(late->Signal()->Length(), 4000);
        EXPECT_EQ((*late->Signal()->SignalScans())[0], 4001);
      }
      // The chromatogram over every scan needed scans beyond the reader's failure.
      if (c.failAt >= 0) {
        EXPECT_EQ(all->Calls(), 0);
      }
    }
  }
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data::Business
