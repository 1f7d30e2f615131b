/*
 * These tests cover the statistics kept beside a scan, mainly the scan type text, which can be set
 * directly or produced on demand by a stored function. Copies of an object share that producer and
 * its result until a text is set or a deep copy evaluates it. The other tests check zero defaults,
 * decoding of the packet type and equality by fields.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "data/spectra/ScanStatistics.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;

TEST(ScanStatisticsTest, NewObjectIsZero) {
  ScanStatistics stats;
  EXPECT_EQ(stats.PacketType(), 0);
  EXPECT_EQ(stats.StartTime(), 0.0);
  EXPECT_FALSE(stats.IsCentroidScan());
  EXPECT_FALSE(stats.IsUniformTime());
  EXPECT_EQ(stats.ScanType(), "");
  EXPECT_FALSE(stats.LazyScanType());
}

// The upper 16 bits are ignored: (1 << 16) | 20 reads as 20, and 0xFFFF0003, negative as a signed
// number, reads as 3. Low words 25 and 30 both give ProfileSpectrum, while 24 still has its own
// type.
TEST(ScanStatisticsTest, SpectrumPacketTypeFromLowWord) {
  struct Case {
    std::int32_t word;
    SpectrumPacketType type;
  } cases[] = {
      {(1 << 16) | 20, SpectrumPacketType::FtCentroid},
      {30, SpectrumPacketType::ProfileSpectrum},
      {25, SpectrumPacketType::ProfileSpectrum},
      {24, SpectrumPacketType::LowResolutionSpectrumType4},
      {21, SpectrumPacketType::FtProfile},
      {static_cast<std::int32_t>(0xFFFF0003), SpectrumPacketType::ProfileIndex},
  };
  for (const Case& c : cases) {
    ScanStatistics stats;
    stats.SetPacketType(c.word);
    EXPECT_EQ(stats.SpectrumPacketType(), c.type) << c.word;
  }
}

TEST(ScanStatisticsTest, DeferredScanTypeRunsOnceAndASetTextWins) {
  int calls = 0;
  ScanStatistics stats;
  stats.SetLazyScanType([&calls] {
    ++calls;
    return std::string("FTMS + p NSI Full ms [200.00-2000.00]");
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(stats.ScanType(), "FTMS + p NSI Full ms [200.00-2000.00]");
  EXPECT_EQ(stats.ScanType(), "FTMS + p NSI Full ms [200.00-2000.00]");
  EXPECT_EQ(calls, 1);
  // Setting a text also drops the producer, so it can't replace the new text later.
  stats.SetScanType("set text");
  EXPECT_EQ(stats.ScanType(), "set text");
  EXPECT_FALSE(stats.LazyScanType());
}

TEST(ScanStatisticsTest, ShallowCopiesShareTheProducerDeepCopiesEvaluate) {
  std::atomic<int> calls{0};
  ScanStatistics source;
  source.SetScanNumber(12);
  source.SetTIC(3.5);
  source.SetLazyScanType([&calls] {
    ++calls;
    return std::string("text");
  });

  ScanStatistics shallow(&source);
  auto clone = source.Clone();
  EXPECT_EQ(shallow.LazyScanType(), source.LazyScanType());
  EXPECT_EQ(clone->LazyScanType(), source.LazyScanType());
  EXPECT_EQ(shallow.ScanNumber(), 12);
  EXPECT_EQ(clone->TIC(), 3.5);
  // The clone reads first and triggers the single call; the other two objects then get the text
  // from the shared result.
  EXPECT_EQ(clone->ScanType(), "text");
  EXPECT_EQ(shallow.ScanType(), "text");
  EXPECT_EQ(source.ScanType(), "text");
  EXPECT_EQ(calls.load(), 1);

  // The second argument asks for a deep copy, which holds the finished text and no producer.
  ScanStatistics deep(&source, true);
  EXPECT_FALSE(deep.LazyScanType());
  EXPECT_EQ(deep.ScanType(), "text");
  deep.SetScanNumber(99);
  EXPECT_EQ(source.ScanNumber(), 12);

  try {
    // The cast gives the null a type, so the constructor that copies from a source pointer is the
    // one chosen.
    ScanStatistics bad(static_cast<const ScanStatistics*>(nullptr));
    FAIL();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "source");
  }
  source.CopyTo(nullptr);  // nothing happens
}

TEST(ScanStatisticsTest, ConcurrentFirstReadsProduceOnce) {
  std::atomic<int> calls{0};
  ScanStatistics source;
  source.SetLazyScanType([&calls] {
    ++calls;
    // Yielding inside the producer gives other threads a chance to arrive while the first call is
    // still running.
    std::this_thread::yield();
    return std::string("once");
  });
  std::vector<std::shared_ptr<ScanStatistics>> copies;
  for (int i = 0; i < 4; ++i) copies.push_back(source.Clone());
  std::vector<std::thread> threads;
  // Mismatches are counted atomically and checked after the join, which keeps test assertions out
  // of the threads.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      // Even threads read the source, and threads 1, 3, 5 and 7 read copies 0 to 3, so the
      // producer is contested across objects as well as within one.
      const ScanStatistics& target = t % 2 == 0 ? source : *copies[static_cast<std::size_t>(t / 2)];
      for (int i = 0; i < 50; ++i) {
        if (target.ScanType() != "once") ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ScanStatisticsTest, FieldByFieldEquality) {
  ScanStatistics a;
  a.SetBasePeakMass(524.3);
  a.SetScanType("x");
  ScanStatistics b(&a);
  EXPECT_TRUE(a.Equals(&b));
  b.SetCycleNumber(2);
  EXPECT_FALSE(a.Equals(&b));
}

}  // namespace
