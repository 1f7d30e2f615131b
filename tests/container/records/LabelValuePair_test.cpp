// A header label can be as long as the file. The pairs decoded from many records must all
// refer to their header's one label text, whichever way they are decoded, or reading one item
// over a whole log costs the label's length once per record.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "container/io/MemoryArrayReader.h"
#include "container/logs/LogCounts.h"
#include "container/logs/StoredStatusLog.h"
#include "container/records/GenericDataCollection.h"
#include "container/records/LabelValuePair.h"
#include "container/records/LogDecoder.h"
#include "tests/support/GenericRecordBuilder.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Testing;
using DataModel::DataDescriptors;
using DataModel::LabelValuePair;
using Facade::Interfaces::IMemoryReader;

constexpr std::int32_t kRecords = 500;

// A byte-array reader that lends no bytes in place, so that its records are decoded item by
// item.
class NoDirectBytesReader : public Readers::MemoryArrayReader {
 public:
  using MemoryArrayReader::MemoryArrayReader;
  const std::uint8_t* DirectBytes(std::int64_t, std::uint64_t) const noexcept override { return nullptr; }
};

// The pairs handed out for every record, and the header they were decoded with.
struct Decoded {
  std::shared_ptr<const DataDescriptors> Header;
  std::vector<LabelValuePair> Pairs;
};

void Append(std::vector<LabelValuePair>& to, const std::vector<LabelValuePair>& pairs) {
  to.insert(to.end(), pairs.begin(), pairs.end());
}

// Each item over the whole log, and each record by index and by time.
Decoded FromStatusLog(const std::vector<std::uint8_t>& bytes, bool inPlace) {
  auto counts = std::make_shared<DataModel::LogCounts>();
  counts->SetNumStatusLog(kRecords);
  DataModel::StatusLog log(counts);
  std::shared_ptr<const IMemoryReader> reader;
  if (inPlace) {
    reader = std::make_shared<Readers::MemoryArrayReader>(bytes);
  } else {
    reader = std::make_shared<NoDirectBytesReader>(bytes);
  }
  log.Load(reader, 0, 66);
  Decoded decoded{log.DataDescriptors(), {}};
  for (std::int32_t item = 0; item < 2; ++item) {
    for (const auto& entry : log.GetItemValues(item)) Append(decoded.Pairs, entry.ValuePairs);
  }
  for (std::int32_t k = 0; k < kRecords; ++k) {
    Append(decoded.Pairs, log.GetStatusRecordByIndex(k).ValuePairs);
    Append(decoded.Pairs, log.GetItem(static_cast<double>(k)).ValuePairs);
  }
  return decoded;
}

// Every record's pairs twice and each of its items, through the table's kept handles: with
// another decoder than the table's, a handle keeps the pairs it decoded.
Decoded FromTable(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& records, bool ownDecoder) {
  DataModel::GenericDataCollection table({}, kRecords, -1);
  const Readers::MemoryArrayReader reader(bytes);
  table.Load(reader, 0, 66);
  EXPECT_EQ(table.HandlesHeld(), static_cast<std::size_t>(kRecords));
  const DataModel::LogDecoder other(std::make_shared<NoDirectBytesReader>(records), table.DataDescriptors());
  const Facade::Interfaces::ILogDecoder* decoder = ownDecoder ? table.Decoder() : &other;
  Decoded decoded{table.DataDescriptors(), {}};
  for (std::int32_t k = 0; k < kRecords; ++k) {
    const auto handle = table.Item(k);
    for (int pass = 0; pass < 2; ++pass) Append(decoded.Pairs, handle->ReadLabelValuePairs(decoder, false));
    for (std::int64_t item = 0; item < 2; ++item) {
      if (const auto pair = handle->GetItemAt(item, decoder)) decoded.Pairs.push_back(*pair);
    }
  }
  return decoded;
}

TEST(LabelValuePairTest, DecodedPairsShareTheirHeadersLabels) {
  // Records of 64 bytes, the smallest a table keeps handles for.
  const std::string label(4096, 'L');
  GenericHeaderBuilder header;
  header.Add(kLong, 0, label).Add(kCharString, 60, "Mode");
  std::vector<std::pair<float, std::vector<std::uint8_t>>> timed;
  auto table = header.Build().Take();
  std::vector<std::uint8_t> records;
  for (std::int32_t k = 0; k < kRecords; ++k) {
    GenericRecordBuilder r(header);
    r.I32(0, k).Ascii(1, "r" + std::to_string(k));
    timed.emplace_back(static_cast<float>(k), r.Bytes());
    records.insert(records.end(), r.Bytes().begin(), r.Bytes().end());
  }
  const auto log = BuildStatusLog(header, timed).Take();
  table.insert(table.end(), records.begin(), records.end());

  const struct {
    const char* name;
    std::function<Decoded()> decode;
  } ways[] = {
      {"status log, in place", [&] { return FromStatusLog(log, true); }},
      {"status log, item by item", [&] { return FromStatusLog(log, false); }},
      {"trailer-extra table, in place", [&] { return FromTable(table, records, true); }},
      {"trailer-extra table, kept from another decoder", [&] { return FromTable(table, records, false); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    const auto decoded = way.decode();
    const auto& items = *decoded.Header;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Label(), label);
    EXPECT_EQ(decoded.Pairs.size(), 6u * kRecords);
    std::size_t copies = 0;
    for (const auto& pair : decoded.Pairs) {
      if (&pair.Label() != &items[0].Label() && &pair.Label() != &items[1].Label()) ++copies;
    }
    EXPECT_EQ(copies, 0u);
  }
}

}  // namespace
