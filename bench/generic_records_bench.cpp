// Decoding trailer-extra-like records: label/value pairs with their display texts (what the
// log functions of the C interface return), typed values, one item of a record and one item
// across a status log, over tables generated here. Each benchmark has its bound beside it: a
// hand-written decode of the same bytes. Allocation counts and the bytes a cached table keeps
// come from the counting operator new of the benchmark binary.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "container/io/MemoryArrayReader.h"
#include "container/logs/SortedStatusLogCollection.h"
#include "container/records/DataDescriptors.h"
#include "container/records/GenericDataCollection.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using DataModel::GenericDataCollection;
using VelmorPexton::Corvane::Data::DynamicValue;

constexpr std::int32_t kRecords = 10'000;
constexpr int kItems = 50;

void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// Fixed and scientific doubles, floats, integers, flags and a text, in turn.
constexpr std::int32_t kTypes[] = {11, 11, 10, 8, 2, 12};
constexpr std::uint32_t kWidths[] = {2, 0x10003, 4, 0, 0, 16};
constexpr int kSizes[] = {8, 8, 4, 4, 1, 16};

// The stored header and records of `items` items and `records` records; long labels are
// those of real logs, past the 15 bytes a std::string holds without an allocation.
std::vector<std::uint8_t> TableBytes(int items, std::int32_t records, bool longLabels = false) {
  std::vector<std::uint8_t> bytes;
  PutI32(bytes, items);
  for (int i = 0; i < items; ++i) {
    const int k = i % 6;
    PutI32(bytes, kTypes[k]);
    PutI32(bytes, static_cast<std::int32_t>(kWidths[k]));
    const std::string label = (longLabels ? "Reading of item " : "Item ") + std::to_string(i) + ":";
    PutI32(bytes, static_cast<std::int32_t>(label.size()));
    for (const char c : label) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
  }
  for (std::int32_t r = 0; r < records; ++r) {
    for (int i = 0; i < items; ++i) {
      const int k = i % 6;
      const double value = 1234.5678 * (r + 1) / (i + 1);
      std::uint8_t raw[16] = {};
      if (kTypes[k] == 11) std::memcpy(raw, &value, 8);
      if (kTypes[k] == 10) {
        const auto f = static_cast<float>(value);
        std::memcpy(raw, &f, 4);
      }
      if (kTypes[k] == 8) std::memcpy(raw, &r, 4);
      if (kTypes[k] == 2) raw[0] = static_cast<std::uint8_t>(r & 1);
      if (kTypes[k] == 12) std::memcpy(raw, "Orbit mode 7", 12);
      bytes.insert(bytes.end(), raw, raw + kSizes[k]);
    }
  }
  return bytes;
}

struct Table {
  std::vector<std::uint8_t> bytes;
  GenericDataCollection collection;
  // What a hand-written decoder works from: the records and where each item lies.
  const std::uint8_t* records = nullptr;
  std::int32_t recordSize = 0;
  std::vector<std::int32_t> offsets;
  std::vector<std::string> labels;

  Table(int items, std::int32_t count, bool longLabels = false)
      : bytes(TableBytes(items, count, longLabels)), collection({}, count, -1) {
    const Readers::MemoryArrayReader reader(bytes);
    const std::int64_t header = collection.Load(reader, 0, 66);
    records = bytes.data() + header;
    recordSize = collection.DataDescriptors()->TotalDataSize();
    offsets = collection.DataDescriptors()->FieldOffset();
    for (const auto& d : *collection.DataDescriptors()) labels.push_back(d.Label());
  }
};

Table& SharedTable(bool longLabels = false) {
  static Table table(kItems, kRecords);
  static Table withLongLabels(kItems, kRecords, true);
  return longLabels ? withLongLabels : table;
}

template <typename V>
V Load(const std::uint8_t* at) {
  V v;
  std::memcpy(&v, at, sizeof(V));
  return v;
}

// The typed value of item i of a record, decoded by hand.
DynamicValue HandValue(const Table& table, const std::uint8_t* record, int i) {
  const std::uint8_t* at = record + table.offsets[static_cast<std::size_t>(i)];
  switch (kTypes[i % 6]) {
    case 11:
      return Load<double>(at);
    case 10:
      return Load<float>(at);
    case 8:
      return Load<std::int32_t>(at);
    case 2:
      return *at != 0;
    default: {
      const auto* end = static_cast<const std::uint8_t*>(std::memchr(at, 0, 16));
      return std::string(reinterpret_cast<const char*>(at), end ? static_cast<std::size_t>(end - at) : 16);
    }
  }
}

void ReportAllocations(benchmark::State& state, const VelmorBench::AllocationTally& before, std::int64_t fields) {
  const auto after = VelmorBench::Allocations();
  state.counters["allocs_per_field"] =
      static_cast<double>(after.Allocations - before.Allocations) / static_cast<double>(fields);
}

// Argument 1: the labels of real logs, which the pairs copy.
void BM_DisplayTextsOfARecord(benchmark::State& state) {
  auto& table = SharedTable(state.range(0) != 0);
  std::int32_t r = 0;
  const auto before = VelmorBench::Allocations();
  for (auto _ : state) {
    const auto pairs = table.collection.Item(r)->ReadLabelValuePairs(table.collection.Decoder(), false);
    std::size_t length = 0;
    for (const auto& pair : pairs) length += pair.Label().size() + pair.Value().ToString().size();
    benchmark::DoNotOptimize(length);
    r = (r + 1) % kRecords;
  }
  ReportAllocations(state, before, static_cast<std::int64_t>(state.iterations()) * kItems);
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_DisplayTextsOfARecord)->Arg(0)->Arg(1);

// The bound: the same labels and texts written by hand into one reused buffer.
void BM_DisplayTextsOfARecord_HandDecode(benchmark::State& state) {
  auto& table = SharedTable(state.range(0) != 0);
  std::int32_t r = 0;
  fmt::memory_buffer text;
  const auto before = VelmorBench::Allocations();
  for (auto _ : state) {
    const std::uint8_t* record = table.records + static_cast<std::ptrdiff_t>(r) * table.recordSize;
    std::size_t length = 0;
    for (int i = 0; i < kItems; ++i) {
      text.clear();
      const std::uint8_t* at = record + table.offsets[static_cast<std::size_t>(i)];
      switch (i % 6) {
        case 0:
          fmt::format_to(std::back_inserter(text), "{:.2f}", Load<double>(at));
          break;
        case 1:
          fmt::format_to(std::back_inserter(text), "{:.3e}", Load<double>(at));
          break;
        case 2:
          fmt::format_to(std::back_inserter(text), "{:.4f}", static_cast<double>(Load<float>(at)));
          break;
        case 3:
          fmt::format_to(std::back_inserter(text), "{}", Load<std::int32_t>(at));
          break;
        case 4:
          text.append(std::string_view(*at != 0 ? "True" : "False"));
          break;
        default: {
          const auto* end = static_cast<const std::uint8_t*>(std::memchr(at, 0, 16));
          text.append(reinterpret_cast<const char*>(at), reinterpret_cast<const char*>(end ? end : at + 16));
        }
      }
      length += table.labels[static_cast<std::size_t>(i)].size() + text.size();
    }
    benchmark::DoNotOptimize(length);
    r = (r + 1) % kRecords;
  }
  ReportAllocations(state, before, static_cast<std::int64_t>(state.iterations()) * kItems);
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_DisplayTextsOfARecord_HandDecode)->Arg(0)->Arg(1);

void BM_TypedValuesOfARecord(benchmark::State& state) {
  auto& table = SharedTable();
  std::int32_t r = 0;
  const auto before = VelmorBench::Allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.collection.Item(r)->GetAllValues(table.collection.Decoder()));
    r = (r + 1) % kRecords;
  }
  ReportAllocations(state, before, static_cast<std::int64_t>(state.iterations()) * kItems);
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_TypedValuesOfARecord);

// The bound: the same values into a fresh vector, decoded by hand.
void BM_TypedValuesOfARecord_HandDecode(benchmark::State& state) {
  auto& table = SharedTable();
  std::int32_t r = 0;
  const auto before = VelmorBench::Allocations();
  for (auto _ : state) {
    const std::uint8_t* record = table.records + static_cast<std::ptrdiff_t>(r) * table.recordSize;
    std::vector<DynamicValue> values;
    values.reserve(kItems);
    for (int i = 0; i < kItems; ++i) values.push_back(HandValue(table, record, i));
    benchmark::DoNotOptimize(values);
    r = (r + 1) % kRecords;
  }
  ReportAllocations(state, before, static_cast<std::int64_t>(state.iterations()) * kItems);
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_TypedValuesOfARecord_HandDecode);

// Heap bytes a cached table keeps once every record has been listed, per byte it stores
// (header and records); timed is the listing of every record.
void BM_CachedTableBytes(benchmark::State& state) {
  double ratio = 0;
  for (auto _ : state) {
    const auto before = VelmorBench::Allocations();
    auto table = std::make_unique<Table>(kItems, kRecords);
    std::size_t pairs = 0;
    for (std::int32_t r = 0; r < kRecords; ++r) {
      pairs += table->collection.Item(r)->ReadLabelValuePairs(table->collection.Decoder(), false).size();
    }
    benchmark::DoNotOptimize(pairs);
    // The bytes vector of the fixture and the hand decoder's copies are not part of the table.
    const std::int64_t fixture = static_cast<std::int64_t>(table->bytes.capacity());
    const auto after = VelmorBench::Allocations();
    ratio = static_cast<double>(after.LiveBytes - before.LiveBytes - fixture) /
            static_cast<double>(table->bytes.size());
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
  state.counters["held_per_stored_byte"] = ratio;
}
BENCHMARK(BM_CachedTableBytes)->Iterations(3)->Unit(benchmark::kMillisecond);

// One item of a record: the last item of records of 10 to 250 items, through a handle that
// keeps nothing (as a status log holds them) and through the cached table's handle.
struct ItemTables {
  std::unique_ptr<Table> tables[3];
  static int Slot(std::int64_t items) { return items == 10 ? 0 : items == 50 ? 1 : 2; }
  Table& For(std::int64_t items) {
    auto& t = tables[Slot(items)];
    if (!t) t = std::make_unique<Table>(static_cast<int>(items), 1000);
    return *t;
  }
};

ItemTables& SharedItemTables() {
  static ItemTables tables;
  return tables;
}

void BM_ItemAt(benchmark::State& state) {
  auto& table = SharedItemTables().For(state.range(0));
  const auto index = state.range(0) - 2;  // a number item near the end
  std::int32_t r = 0;
  for (auto _ : state) {
    const DataModel::LabelValueBlob blob(static_cast<std::int64_t>(r) * table.recordSize);
    benchmark::DoNotOptimize(blob.GetItemAt(index, table.collection.Decoder()));
    r = (r + 1) % 1000;
  }
}
BENCHMARK(BM_ItemAt)->Arg(10)->Arg(50)->Arg(250);

void BM_ItemAtCachedHandle(benchmark::State& state) {
  auto& table = SharedItemTables().For(state.range(0));
  const auto index = state.range(0) - 2;
  std::int32_t r = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.collection.Item(r)->GetItemAt(index, table.collection.Decoder()));
    r = (r + 1) % 1000;
  }
}
BENCHMARK(BM_ItemAtCachedHandle)->Arg(10)->Arg(50)->Arg(250);

// The bound: the same value read by hand.
void BM_ItemAt_HandDecode(benchmark::State& state) {
  auto& table = SharedItemTables().For(state.range(0));
  const auto index = static_cast<int>(state.range(0) - 2);
  std::int32_t r = 0;
  for (auto _ : state) {
    const std::uint8_t* record = table.records + static_cast<std::ptrdiff_t>(r) * table.recordSize;
    benchmark::DoNotOptimize(HandValue(table, record, index));
    r = (r + 1) % 1000;
  }
}
BENCHMARK(BM_ItemAt_HandDecode)->Arg(10)->Arg(50)->Arg(250);

// One item across a status log of 1,000 records.
void BM_ItemValues(benchmark::State& state) {
  auto& table = SharedItemTables().For(state.range(0));
  DataModel::SortedStatusLogCollection log;
  for (std::int32_t r = 0; r < 1000; ++r) {
    log.AddStatusBlob(DataModel::LabelValueBlob(static_cast<std::int64_t>(r) * table.recordSize), r == 999,
                      static_cast<float>(r));
  }
  log.SortKeys();
  log.SetDecoder(table.collection.SharedDecoder());
  const auto index = static_cast<std::int32_t>(state.range(0) - 2);
  for (auto _ : state) benchmark::DoNotOptimize(log.GetItemValues(index));
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ItemValues)->Arg(10)->Arg(50)->Arg(250);

void BM_ItemValues_HandDecode(benchmark::State& state) {
  auto& table = SharedItemTables().For(state.range(0));
  const auto index = static_cast<int>(state.range(0) - 2);
  for (auto _ : state) {
    std::vector<std::pair<double, DynamicValue>> values;
    for (std::int32_t r = 0; r < 1000; ++r) {
      values.emplace_back(static_cast<double>(r),
                          HandValue(table, table.records + static_cast<std::ptrdiff_t>(r) * table.recordSize, index));
    }
    benchmark::DoNotOptimize(values);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ItemValues_HandDecode)->Arg(10)->Arg(50)->Arg(250);

}  // namespace
