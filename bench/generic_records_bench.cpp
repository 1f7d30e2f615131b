// Decoding trailer-extra-like records: label/value pairs with their display texts (what the
// log functions of the C interface return) and typed values, over a table generated here.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "container/records/DataDescriptors.h"
#include "container/records/GenericDataCollection.h"
#include "container/io/MemoryArrayReader.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using DataModel::GenericDataCollection;

constexpr std::int32_t kRecords = 10'000;

void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// 40 items: fixed and scientific doubles, floats, integers, flags and a text; then the records.
struct Table {
  std::vector<std::uint8_t> bytes;
  GenericDataCollection collection{{}, kRecords, -1};

  Table() {
    const std::int32_t types[] = {11, 11, 10, 8, 2, 12};
    const std::uint32_t widths[] = {2, 0x10003, 4, 0, 0, 16};
    PutI32(bytes, 40);
    for (int i = 0; i < 40; ++i) {
      const int k = i % 6;
      PutI32(bytes, types[k]);
      PutI32(bytes, static_cast<std::int32_t>(widths[k]));
      const std::string label = "Item " + std::to_string(i) + ":";
      PutI32(bytes, static_cast<std::int32_t>(label.size()));
      for (const char c : label) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c), 0});
    }
    for (std::int32_t r = 0; r < kRecords; ++r) {
      for (int i = 0; i < 40; ++i) {
        const int k = i % 6;
        const double value = 1234.5678 * (r + 1) / (i + 1);
        std::uint8_t raw[16] = {};
        if (types[k] == 11) std::memcpy(raw, &value, 8);
        if (types[k] == 10) {
          const auto f = static_cast<float>(value);
          std::memcpy(raw, &f, 4);
        }
        if (types[k] == 8) std::memcpy(raw, &r, 4);
        if (types[k] == 2) raw[0] = static_cast<std::uint8_t>(r & 1);
        if (types[k] == 12) std::memcpy(raw, "Orbit mode 7", 12);
        const int width = types[k] == 11 ? 8 : types[k] == 12 ? 16 : types[k] == 2 ? 1 : 4;
        bytes.insert(bytes.end(), raw, raw + width);
      }
    }
    const Readers::MemoryArrayReader reader(bytes);
    collection.Load(reader, 0, 66);
  }
};

Table& SharedTable() {
  static Table table;
  return table;
}

void BM_DisplayTextsOfARecord(benchmark::State& state) {
  auto& table = SharedTable();
  std::int32_t r = 0;
  for (auto _ : state) {
    const auto pairs = table.collection.Item(r)->ReadLabelValuePairs(table.collection.Decoder(), false);
    std::size_t length = 0;
    for (const auto& pair : pairs) length += pair.Value().ToString().size();
    benchmark::DoNotOptimize(length);
    r = (r + 1) % kRecords;
  }
  state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_DisplayTextsOfARecord);

void BM_TypedValuesOfARecord(benchmark::State& state) {
  auto& table = SharedTable();
  std::int32_t r = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.collection.Item(r)->GetAllValues(table.collection.Decoder()));
    r = (r + 1) % kRecords;
  }
  state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_TypedValuesOfARecord);

}  // namespace
