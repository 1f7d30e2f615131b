// Looking up the status-log record nearest a retention time, as a device's log answers it
// (records decoded straight from a mapped view of the file), beside its bound: a binary search
// over the record times and one decode of that record written out by hand over the same
// bytes. Each lookup and its bound run in the same process, so only their ratio counts; the
// "allocs" counter is the heap allocations of one lookup, from the counting operator new of
// the benchmark binary.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "base/LittleEndian.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/logs/LogCounts.h"
#include "container/logs/StoredStatusLog.h"
#include "platform/Guid.h"
#include "tests/support/GenericRecordBuilder.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Testing;
using VelmorPexton::Corvane::Data::DynamicValue;
using DataModel::GenericValue;
using DataModel::LabelValuePair;
using DataModel::StatusLog;
using DataModel::StatusLogEntry;
namespace LE = FileIoStructs::LittleEndian;

constexpr std::int32_t kRecords = 5000;
constexpr std::size_t kItems = 32;
constexpr std::size_t kQueries = 1024;

// The kinds of item of an instrument's status record, in turn: readings with decimals, counts,
// switches and a mode text.
struct ItemKind {
  std::int32_t Type;
  std::uint32_t Width;
  const char* Label;
};
constexpr ItemKind kKinds[] = {
    {kDouble, 2, "Ion source temperature (C)"}, {kFloat, 1, "Capillary voltage (V)"},
    {kLong, 0, "Turbo pump speed (Hz)"},        {kTrueFalse, 0, "Vacuum OK"},
    {kDouble, 0x10003, "Fore vacuum (mbar)"},   {kOnOff, 0, "Sheath gas"},
    {kUnsignedShort, 0, "Detector gain"},       {kCharString, 16, "Acquisition mode"},
};

struct Log {
  GenericHeaderBuilder header;
  std::vector<std::uint8_t> bytes;
  std::int64_t firstRecord = 0;
  std::int64_t recordSize = 0;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> view;
  StatusLog log;
  std::vector<double> queries;

  Log() : log(Counts()) {
    for (std::size_t i = 0; i < kItems; ++i) {
      const auto& kind = kKinds[i % std::size(kKinds)];
      header.Add(kind.Type, kind.Width, std::string(kind.Label) + " " + std::to_string(i / std::size(kKinds) + 1));
    }
    std::vector<std::pair<float, std::vector<std::uint8_t>>> records;
    for (std::int32_t r = 0; r < kRecords; ++r) {
      GenericRecordBuilder record(header);
      for (std::size_t i = 0; i < kItems; ++i) {
        switch (header.Items()[i].Type) {
          case kDouble: record.F64(i, 250.0 + 0.37 * r + static_cast<double>(i)); break;
          case kFloat: record.F32(i, 3.5f + 0.01f * static_cast<float>(r)); break;
          case kLong: record.I32(i, 1000 + r); break;
          case kUnsignedShort: record.U16(i, static_cast<std::uint16_t>(r)); break;
          case kCharString: record.Ascii(i, r % 2 ? "Positive" : "Negative"); break;
          default: record.U8(i, static_cast<std::uint8_t>(r & 1)); break;
        }
      }
      records.emplace_back(0.02f * static_cast<float>(r), record.Bytes());
    }
    bytes = BuildStatusLog(header, records).Take();
    recordSize = header.RecordSize() + 4;
    firstRecord = static_cast<std::int64_t>(bytes.size()) - kRecords * recordSize;

    const std::string path = "/tmp/velmor-status-log-bench-" + std::to_string(::getpid()) + ".raw";
    {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    view = Readers::MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(
        VelmorPexton::Platform::Guid::NewGuid(), path, false);
    std::remove(path.c_str());
    log.Load(std::shared_ptr<const Facade::Interfaces::IMemoryReader>(view), 0, 66);

    // Times spread over the log and a little beyond both ends, in no order.
    std::uint32_t seed = 12345;
    for (std::size_t q = 0; q < kQueries; ++q) {
      seed = seed * 1664525u + 1013904223u;
      queries.push_back(-1.0 + (0.02 * kRecords + 2.0) * (seed >> 8) / 16777216.0);
    }
  }

  static std::shared_ptr<const DataModel::LogCounts> Counts() {
    auto counts = std::make_shared<DataModel::LogCounts>();
    counts->SetNumStatusLog(kRecords);
    return counts;
  }
};

Log& SharedLog() {
  static Log log;
  return log;
}

// ---- the bound ------------------------------------------------------------------------------

// The record times in time order, as a hand-written lookup would keep them.
struct Times {
  std::vector<double> time;
  std::vector<std::int32_t> record;
};

const Times& SortedTimes() {
  static const Times times = [] {
    const auto& log = SharedLog();
    Times t;
    for (std::int32_t r = 0; r < kRecords; ++r) {
      t.time.push_back(LE::Load<float>(log.bytes.data() + log.firstRecord + r * log.recordSize));
      t.record.push_back(r);
    }
    return t;
  }();
  return times;
}

// The nearest record: halfway between two times the earlier one.
std::int32_t Nearest(const Times& times, double t) {
  const auto it = std::lower_bound(times.time.begin(), times.time.end(), t);
  auto i = static_cast<std::size_t>(it - times.time.begin());
  if (i == times.time.size()) {
    i = times.time.size() - 1;
  } else if (i > 0 && times.time[i] != t) {
    i = t > (times.time[i - 1] + times.time[i]) * 0.5 ? i : i - 1;
  }
  return times.record[i];
}

std::string Ascii(const std::uint8_t* at, std::size_t width) {
  std::size_t n = 0;
  while (n < width && at[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(at), n);
}

// The typed values of one record, decoded by hand.
std::vector<DynamicValue> DecodeValues(const Log& log, std::int32_t record) {
  const std::uint8_t* at = log.bytes.data() + log.firstRecord + record * log.recordSize + 4;
  std::vector<DynamicValue> values;
  values.reserve(kItems);
  for (const auto& item : log.header.Items()) {
    switch (item.Type) {
      case kDouble: values.emplace_back(LE::Load<double>(at)); at += 8; break;
      case kFloat: values.emplace_back(LE::Load<float>(at)); at += 4; break;
      case kLong: values.emplace_back(LE::Load<std::int32_t>(at)); at += 4; break;
      case kUnsignedShort: values.emplace_back(LE::Load<std::uint16_t>(at)); at += 2; break;
      case kCharString: values.emplace_back(Ascii(at, item.LengthOrPrecision)); at += item.LengthOrPrecision; break;
      default: values.emplace_back(*at != 0); at += 1; break;
    }
  }
  return values;
}

// The label/value pairs of one record, decoded by hand into the same pairs the log returns.
StatusLogEntry DecodePairs(const Log& log, std::int32_t record, double time) {
  const auto& descriptors = *log.log.DataDescriptors();
  const std::uint8_t* at = log.bytes.data() + log.firstRecord + record * log.recordSize + 4;
  StatusLogEntry entry{time, {}};
  entry.ValuePairs.reserve(kItems);
  for (std::size_t i = 0; i < kItems; ++i) {
    const auto& d = descriptors[i];
    DynamicValue value;
    switch (log.header.Items()[i].Type) {
      case kDouble: value = LE::Load<double>(at); at += 8; break;
      case kFloat: value = LE::Load<float>(at); at += 4; break;
      case kLong: value = LE::Load<std::int32_t>(at); at += 4; break;
      case kUnsignedShort: value = LE::Load<std::uint16_t>(at); at += 2; break;
      case kCharString: value = Ascii(at, 16); at += 16; break;
      case kTrueFalse: value = std::string(*at ? "True" : "False"); at += 1; break;
      default: value = std::string(*at ? "On" : "Off"); at += 1; break;
    }
    entry.ValuePairs.emplace_back(d.SharedLabel(), GenericValue(d, std::move(value)));
  }
  return entry;
}

template <typename Lookup>
void Run(benchmark::State& state, Lookup lookup) {
  const auto& log = SharedLog();
  std::size_t q = 0;
  const std::uint64_t before = VelmorBench::Allocations().Allocations;
  for (auto _ : state) {
    lookup(log, log.queries[q]);
    q = (q + 1) % kQueries;
  }
  const std::uint64_t allocated = VelmorBench::Allocations().Allocations - before;
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
}

// Typed values of the nearest record (what a program reading the log's numbers asks for).
void BM_StatusLogTypedBound(benchmark::State& state) {
  const auto& times = SortedTimes();
  Run(state, [&](const Log& log, double t) { benchmark::DoNotOptimize(DecodeValues(log, Nearest(times, t))); });
}
void BM_StatusLogTypedByTime(benchmark::State& state) {
  Run(state, [](const Log& log, double t) {
    const auto entry = log.log.GetStatusLogEntryByRetentionTime(t);
    benchmark::DoNotOptimize(entry->Values());
  });
}
BENCHMARK(BM_StatusLogTypedBound);
BENCHMARK(BM_StatusLogTypedByTime);

// Label/value pairs of the nearest record (what the access object and the C layer hand out).
void BM_StatusLogPairsBound(benchmark::State& state) {
  const auto& times = SortedTimes();
  Run(state, [&](const Log& log, double t) {
    const std::int32_t r = Nearest(times, t);
    benchmark::DoNotOptimize(DecodePairs(log, r, times.time[static_cast<std::size_t>(r)]));
  });
}
void BM_StatusLogPairsByTime(benchmark::State& state) {
  Run(state, [](const Log& log, double t) { benchmark::DoNotOptimize(log.log.GetItem(t)); });
}
BENCHMARK(BM_StatusLogPairsBound);
BENCHMARK(BM_StatusLogPairsByTime);

}  // namespace
