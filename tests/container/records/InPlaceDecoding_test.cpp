// Records decoded straight from their bytes, number texts from a few correctly rounded
// digits, and the compact handles of a cached table must give exactly what item-by-item
// reads, every exact digit and kept pairs give: each is pinned here to that slower way, over
// records of every kind including damaged, truncated and missing ones.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "container/records/DataDescriptors.h"
#include "container/records/GenericDataCollection.h"
#include "container/records/GenericValue.h"
#include "container/records/LabelValueBlob.h"
#include "container/records/LogDecoder.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "tests/support/GenericRecordBuilder.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Testing;
using DataModel::CachedLabelValueBlob;
using DataModel::DataDescriptors;
using DataModel::GenericDataCollection;
using DataModel::LabelValueBlob;
using DataModel::LabelValuePair;
using DataModel::LogDecoder;
using Facade::Interfaces::ILogDecoder;
using VelmorPexton::Corvane::Data::DynamicValue;

// The same decoder without its bytes in place: every item goes through its own read.
class ItemByItem : public ILogDecoder {
 public:
  explicit ItemByItem(const LogDecoder& inner) : inner_(inner) {}
  const std::shared_ptr<const DataDescriptors>& Descriptors() const override { return inner_.Descriptors(); }
  std::int64_t Available() const override { return inner_.Available(); }
  DynamicValue GetValue(std::int64_t& offset, const DataModel::DataDescriptor& d) const override {
    return inner_.GetValue(offset, d);
  }
  DynamicValue DecipherValue(std::int64_t& offset, const DataModel::DataDescriptor& d) const override {
    return inner_.DecipherValue(offset, d);
  }

 private:
  const LogDecoder& inner_;
};

std::string Show(const DynamicValue& v) {
  return std::to_string(v.index()) + ":" +
         std::visit(
             [](const auto& x) -> std::string {
               using X = std::decay_t<decltype(x)>;
               if constexpr (std::is_same_v<X, std::monostate>) {
                 return "-";
               } else if constexpr (std::is_same_v<X, std::string>) {
                 return x;
               } else if constexpr (std::is_floating_point_v<X>) {
                 return DataModel::NumberText::Shortest(static_cast<double>(x));
               } else {
                 return std::to_string(x);
               }
             },
             v);
}

std::string Show(const LabelValuePair& p) {
  return p.Label() + "=" + Show(p.Value().Value()) + "|" + p.Value().ToString() + "|" + p.Value().ToString(false) + ";";
}

// What a call gives, or the kind and text of its failure.
template <typename F>
std::string Outcome(F&& call) {
  try {
    return call();
  } catch (const VelmorPexton::Corvane::Data::Exception& e) {
    return std::string("error ") + typeid(e).name() + ": " + e.what();
  }
}

// Every way of reading a record, as one text.
std::string Everything(const LabelValueBlob& blob, const ILogDecoder& decoder, std::size_t items) {
  std::string out;
  out += Outcome([&] {
    std::string s;
    for (const auto& v : blob.GetAllValues(&decoder)) s += Show(v) + ",";
    return s;
  });
  for (const bool validate : {false, true}) {
    out += "\n" + Outcome([&] {
      std::string s;
      for (const auto& p : blob.ReadLabelValuePairs(&decoder, validate)) s += Show(p);
      return s;
    });
  }
  for (const bool validate : {false, true}) {
    out += "\n" + Outcome([&] {
      std::string s = "texts:";
      blob.AppendValueTexts(&decoder, validate, s);
      return s;
    });
  }
  for (std::size_t j = 0; j <= items; ++j) {
    out += "\n" + Outcome([&] {
      const auto p = blob.GetItemAt(static_cast<std::int64_t>(j), &decoder);
      return p ? Show(*p) : std::string("none");
    });
    out += " " + Outcome([&] { return Show(blob.GetValueAt(&decoder, static_cast<std::int64_t>(j))); });
  }
  return out;
}

// Record bytes that make masks of every shape: TABs, NULs, bytes above 127, surrogates.
std::vector<std::uint8_t> RandomRecords(std::size_t bytes, std::uint32_t seed) {
  std::mt19937 random(seed);
  const std::uint8_t alphabet[] = {0, '\t', '\t', '\t', 'x', 0xFF, 0xD8, 0xDC, 0x80, 1};
  std::vector<std::uint8_t> out(bytes);
  for (auto& b : out) b = random() % 3 == 0 ? static_cast<std::uint8_t>(random()) : alphabet[random() % 10];
  return out;
}

GenericHeaderBuilder EveryType(GenericHeaderBuilder b) {
  b.Add(kEmpty, 0, "heading")
      .Add(kChar, 0, "char")
      .Add(kTrueFalse, 0, "tf")
      .Add(kYesNo, 0, "yn")
      .Add(kOnOff, 0, "oo")
      .Add(kUnsignedChar, 0, "uc")
      .Add(kShort, 0, "s")
      .Add(kUnsignedShort, 0, "us")
      .Add(kLong, 0, "l")
      .Add(kUnsignedLong, 0, "ul")
      .Number(kFloat, "f", 2)
      .Number(kDouble, "d", 3, true)
      .Number(kDouble, "d0", 0)
      .Add(kCharString, 8, "cs")
      .Add(kCharString, 0, "cs0")
      .Add(kWideCharString, 4, "ws")
      .Add(kWideCharString, 0, "ws0");
  return b;
}

TEST(InPlaceDecodingTest, GivesWhatItemByItemReadsGive) {
  const struct {
    const char* name;
    GenericHeaderBuilder header;
  } headers[] = {
      {"plain", EveryType({})},
      {"narrow mask", EveryType(GenericHeaderBuilder().Add(kCharString, 17, "\x01"))},
      {"wide mask", EveryType(GenericHeaderBuilder().Add(kWideCharString, 17, "\x01"))},
      {"short mask", EveryType(GenericHeaderBuilder().Add(kCharString, 6, "\x01"))},
      {"labels only", GenericHeaderBuilder().Add(kEmpty, 0, "a").Add(kEmpty, 0, "b")},
  };
  for (const auto& h : headers) {
    const auto header = LoadedHeader(h.header);
    const auto size = static_cast<std::size_t>(header->TotalDataSize());
    constexpr std::size_t kRecords = 40;
    for (const std::size_t cut : {std::size_t{0}, size / 2 + 1, size - 1 + (size == 0)}) {
      // The last record lies `cut` bytes short of the data; two more lie wholly beyond it.
      auto bytes = RandomRecords(size * kRecords, static_cast<std::uint32_t>(size * 31 + cut));
      bytes.resize(bytes.size() - std::min(cut, bytes.size()));
      for (const std::int64_t start : {std::int64_t{0}, std::int64_t{1000}}) {
        const LogDecoder inPlace(std::make_shared<Readers::MemoryArrayReader>(bytes, start), header);
        const ItemByItem items(inPlace);
        for (std::size_t k = 0; k < kRecords + 2; ++k) {
          SCOPED_TRACE(std::string(h.name) + ", cut " + std::to_string(cut) + ", record " + std::to_string(k) +
                       ", start " + std::to_string(start));
          const LabelValueBlob blob(start + static_cast<std::int64_t>(k * size));
          ASSERT_EQ(Everything(blob, inPlace, header->size()), Everything(blob, items, header->size()));
        }
      }
    }
  }
}

// A mapped view is what a raw file's records are read through; its block reads pad a text cut
// short by the window's end with zeros, so a record cut at any byte must still go the item
// reads' way and give what they give.
TEST(InPlaceDecodingTest, MappedRecordsCutAtEveryByteGiveWhatItemReadsGive) {
  const struct {
    const char* name;
    GenericHeaderBuilder header;
  } headers[] = {
      {"narrow mask", EveryType(GenericHeaderBuilder().Add(kCharString, 16, "\x01"))},
      {"wide mask", EveryType(GenericHeaderBuilder().Add(kWideCharString, 16, "\x01"))},
  };
  auto& manager = static_cast<Readers::MemoryMappedRawFileManager&>(*Readers::MemoryMappedRawFileManager::Instance());
  constexpr std::int64_t kFileOffset = 16;
  for (const auto& h : headers) {
    const auto header = LoadedHeader(h.header);
    const auto size = static_cast<std::size_t>(header->TotalDataSize());
    constexpr std::size_t kRecords = 3;
    const TempFile file(RandomRecords(static_cast<std::size_t>(kFileOffset) + size * kRecords, 11));
    for (std::size_t cut = 0; cut <= size; ++cut) {
      const auto window = static_cast<std::int64_t>(size * kRecords - cut);
      auto view = manager.GetRandomAccessViewer(VelmorPexton::Platform::Guid::NewGuid(), file.Path(), kFileOffset,
                                                window, false);
      ASSERT_NE(view, nullptr);
      const LogDecoder inPlace(view, header);
      const ItemByItem items(inPlace);
      for (std::size_t k = 0; k < kRecords + 1; ++k) {
        SCOPED_TRACE(std::string(h.name) + ", cut " + std::to_string(cut) + ", record " + std::to_string(k));
        const LabelValueBlob blob(static_cast<std::int64_t>(k * size));
        ASSERT_EQ(Everything(blob, inPlace, header->size()), Everything(blob, items, header->size()));
      }
      manager.Close(view->StreamId(), true);
    }
  }
}

TEST(InPlaceDecodingTest, NumberTextsMatchTheExactDigits) {
  std::vector<double> values = {0.0,     -0.0,    0.125,  -0.125,  2.5,     0.5,      1.5,      12345.0, 12345.678,
                                9.99996, 9.9995,  0.9995, 99.995,  1e23,    1e-300,   5e-324,   1e308,   -2.675,
                                1.005,   0.045,   1234.5, 0.00015, 1e15,    123456789012345678.0,
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::infinity(), std::nan("")};
  std::mt19937_64 random(7);
  for (int i = 0; i < 4000; ++i) {
    std::uint64_t bits = random();
    double v = 0;
    std::memcpy(&v, &bits, 8);
    if (std::isfinite(v)) values.push_back(v);
    // Ordinary readings, and binary32 values widened as a Float item shows them.
    const double reading = std::ldexp(static_cast<double>(random() % 100000000), static_cast<int>(random() % 40) - 20);
    values.push_back(reading);
    values.push_back(static_cast<double>(static_cast<float>(reading)));
    // Values a few decimals long, which end in a tie at some precision.
    values.push_back(static_cast<double>(random() % 100000) / 8.0);
  }
  for (const double v : values) {
    for (const std::int32_t decimals : {-1, 0, 1, 2, 3, 4, 5, 6, 8, 10, 15, 17, 20, 30, 999, 1000, 1100}) {
      ASSERT_EQ(DataModel::NumberText::Fixed(v, decimals), DataModel::NumberText::ExactFixed(v, decimals))
          << v << " f" << decimals;
      ASSERT_EQ(DataModel::NumberText::Exponent(v, decimals), DataModel::NumberText::ExactExponent(v, decimals))
          << v << " e" << decimals;
    }
  }
}

// The short digits hand over to the exact ones at a tie (in fixed point: a value whose exact
// digits end one place past the last shown one; in exponent form: an extra digit of 5); values
// on and next to a tie at the last shown digit, in both forms, are where a slip would show.
TEST(InPlaceDecodingTest, NumberTextsMatchTheExactDigitsAtAndBesideTies) {
  std::mt19937_64 random(21);
  std::vector<std::pair<double, std::int32_t>> cases;
  const auto withNeighbours = [&](double v, std::int32_t decimals) {
    for (const double x : {v, std::nextafter(v, 0.0), std::nextafter(v, 2 * v)}) {
      for (const double signed_ : {x, -x}) cases.emplace_back(signed_, decimals);
    }
  };
  // m / 2^j ends in a 5 at decimal j: a tie for j - 1 decimals.
  for (int j = 1; j <= 60; ++j) {
    for (int k = 0; k < 40; ++k) {
      const double v = std::ldexp(static_cast<double>((random() % (std::uint64_t{1} << 40)) | 1), -j);
      for (const std::int32_t d : {j - 2, j - 1, j}) {
        if (d >= 0) withNeighbours(v, d);
      }
    }
  }
  // Decimal ties w5 × 10^e in exponent form (and in fixed point where they have decimals).
  for (int k = 0; k < 3000; ++k) {
    const auto w = static_cast<double>(random() % 100000000) * 10 + 5;
    const double v = w * std::pow(10.0, static_cast<int>(random() % 600) - 300);
    if (!std::isfinite(v) || v == 0) continue;
    const auto digits = static_cast<std::int32_t>(std::floor(std::log10(w)));
    withNeighbours(v, digits - 1);
    withNeighbours(v, digits);
    withNeighbours(v, static_cast<std::int32_t>(random() % 20));
  }
  for (const double v : {5e-324, 1e-323, 2.2250738585072009e-308, std::numeric_limits<double>::max(), 1e22, 9.5,
                         0.95, 0.995, 9.995, 99.5, 0.05, 0.0005, 4.35, 2.675}) {
    for (const std::int32_t d : {0, 1, 2, 3, 15, 16, 17, 340, 767, 768, 998, 999}) withNeighbours(v, d);
  }
  for (const auto& [v, decimals] : cases) {
    ASSERT_EQ(DataModel::NumberText::Fixed(v, decimals), DataModel::NumberText::ExactFixed(v, decimals))
        << v << " f" << decimals;
    ASSERT_EQ(DataModel::NumberText::Exponent(v, decimals), DataModel::NumberText::ExactExponent(v, decimals))
        << v << " e" << decimals;
  }
}

// A cached table's handle answers, call by call, as a handle that keeps its pairs.
TEST(InPlaceDecodingTest, TableHandlesAnswerAsHandlesThatKeepTheirPairs) {
  GenericHeaderBuilder b;
  b.Add(kCharString, 3, "\x01")
      .Add(kLong, 0, "a")
      .Number(kDouble, "b", 2)
      .Add(kYesNo, 0, "c")
      .Add(kCharString, 60, "d");
  const auto size = static_cast<std::size_t>(b.RecordSize());
  constexpr std::int32_t kCount = 6;
  auto records = RandomRecords(size * kCount, 3);
  auto bytes = b.Build().Take();
  const std::size_t headerBytes = bytes.size();
  bytes.insert(bytes.end(), records.begin(), records.end());
  GenericDataCollection table({}, kCount, -1);
  const Readers::MemoryArrayReader reader(bytes);
  table.Load(reader, 0, 66);
  ASSERT_EQ(table.HandlesHeld(), static_cast<std::size_t>(kCount));

  // Another decoder over other bytes, and one that reaches only half the table.
  auto otherBytes = RandomRecords(size * kCount, 4);
  const LogDecoder other(std::make_shared<Readers::MemoryArrayReader>(otherBytes), table.DataDescriptors());
  const LogDecoder half(std::make_shared<Readers::MemoryArrayReader>(std::vector<std::uint8_t>(
                            bytes.begin() + static_cast<std::ptrdiff_t>(headerBytes),
                            bytes.begin() + static_cast<std::ptrdiff_t>(headerBytes + size * 3))),
                        table.DataDescriptors());

  enum Op { PairsPlain, PairsValidated, ItemAt0, ItemAt1, ItemAt9, TextsPlain, TextsValidated };
  const struct {
    const char* name;
    std::vector<std::pair<const ILogDecoder*, Op>> calls;
  } scenarios[] = {
      {"table first",
       {{table.Decoder(), PairsPlain}, {&other, PairsPlain}, {&other, ItemAt1}, {&half, PairsValidated}}},
      {"one item first", {{table.Decoder(), ItemAt1}, {&other, PairsValidated}, {table.Decoder(), ItemAt9}}},
      {"another decoder first", {{&other, PairsPlain}, {table.Decoder(), PairsPlain}, {table.Decoder(), ItemAt0}}},
      {"another decoder's item first", {{&other, ItemAt0}, {table.Decoder(), ItemAt1}, {table.Decoder(), PairsPlain}}},
      {"beyond a shorter decoder first", {{&half, PairsValidated}, {table.Decoder(), PairsPlain}, {&half, ItemAt1}}},
      {"failure first", {{&half, PairsPlain}, {&half, ItemAt0}, {table.Decoder(), PairsValidated}, {&other, ItemAt1}}},
      {"texts first", {{table.Decoder(), TextsPlain}, {&other, PairsPlain}, {&half, TextsValidated}}},
      {"another decoder's texts first", {{&other, TextsPlain}, {table.Decoder(), TextsValidated}}},
      {"beyond a shorter decoder's texts first", {{&half, TextsValidated}, {table.Decoder(), TextsPlain}}},
      {"texts after a failure", {{&half, TextsPlain}, {table.Decoder(), TextsPlain}, {&other, PairsValidated}}},
  };
  const auto call = [](const LabelValueBlob& blob, const ILogDecoder* decoder, Op op) {
    return Outcome([&] {
      std::string s;
      if (op == TextsPlain || op == TextsValidated) {
        blob.AppendValueTexts(decoder, op == TextsValidated, s);
        return s;
      }
      if (op == PairsPlain || op == PairsValidated) {
        for (const auto& p : blob.ReadLabelValuePairs(decoder, op == PairsValidated)) s += Show(p);
        return s;
      }
      const auto p = blob.GetItemAt(op == ItemAt0 ? 0 : op == ItemAt1 ? 1 : 9, decoder);
      return p ? Show(*p) : std::string("none");
    });
  };
  for (const auto& scenario : scenarios) {
    GenericDataCollection fresh({}, kCount, -1);
    fresh.Load(reader, 0, 66);
    for (std::int32_t k = 0; k < kCount; ++k) {
      SCOPED_TRACE(std::string(scenario.name) + ", record " + std::to_string(k));
      const auto handle = fresh.Item(k);
      const CachedLabelValueBlob kept(static_cast<std::int64_t>(k) * static_cast<std::int64_t>(size));
      for (const auto& [decoder, op] : scenario.calls) {
        const ILogDecoder* d = decoder == table.Decoder() ? fresh.Decoder() : decoder;
        ASSERT_EQ(call(*handle, d, op), call(kept, d, op));
      }
    }
    // A handle stays usable once its table has let go of its records.
    const auto handle = fresh.Item(0);
    const auto before = call(*handle, fresh.Decoder(), PairsPlain);
    fresh.Dispose();
    EXPECT_EQ(call(*handle, &other, PairsPlain), before);
  }
}

// The joined value texts written from a record's bytes are the pairs' display texts joined
// with "|", for numbers of every notation and precision and the values that round on a tie,
// through a table that keeps its handles and one that makes them on demand.
TEST(InPlaceDecodingTest, ValueTextsAreThePairsTextsJoined) {
  GenericHeaderBuilder numbers;
  numbers.Add(kLong, 0, "charge")
      .Add(kChar, 0, "char")
      .Add(kOnOff, 0, "on")
      .Number(kFloat, "f0", 0)
      .Number(kFloat, "f3", 3)
      .Number(kFloat, "e2", 2, true)
      .Number(kDouble, "d0", 0)
      .Number(kDouble, "d1", 1)
      .Number(kDouble, "d4", 4)
      .Number(kDouble, "d9", 9)
      .Number(kDouble, "d17", 17)
      .Number(kDouble, "d40", 40)
      .Number(kDouble, "e0", 0, true)
      .Number(kDouble, "e5", 5, true)
      .Number(kDouble, "e16", 16, true)
      .Add(kCharString, 5, "cs")
      .Add(kWideCharString, 3, "ws")
      .Add(kUnsignedLong, 0, "ul");
  const double special[] = {0.0,     -0.0,    0.5,     2.5,     -2.5,       0.125,    0.0625,  999.9995, 9.5,
                            99.95,   1e-5,    4.9e-324, 1e300,  -1.7976931348623157e308, 123456.789, 0.00049999,
                            1e15,    1e16,    5e-5,    std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  const auto header = LoadedHeader(numbers);
  const auto size = static_cast<std::size_t>(numbers.RecordSize());
  std::mt19937_64 random(7);
  std::vector<std::uint8_t> records;
  constexpr std::size_t kRecords = 200;
  for (std::size_t k = 0; k < kRecords; ++k) {
    GenericRecordBuilder record(numbers);
    record.I32(0, static_cast<std::int32_t>(random())).U8(1, static_cast<std::uint8_t>(random())).U8(2, k % 2);
    for (std::size_t item = 3; item <= 14; ++item) {
      // Special values, tenths and thousandths that sit on or beside a tie, and random bits.
      double v = 0.0;
      switch (k % 4) {
        case 0: v = special[(k / 4 + item) % std::size(special)]; break;
        case 1: v = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) / 1000.0; break;
        case 2: v = std::ldexp(static_cast<double>(random() % 4096) + 0.5, static_cast<int>(random() % 20) - 10); break;
        default: {
          const std::uint64_t bits = random();
          std::memcpy(&v, &bits, sizeof v);
        }
      }
      if (item <= 5) {
        record.F32(item, static_cast<float>(v));
      } else {
        record.F64(item, v);
      }
    }
    record.Ascii(15, k % 3 == 0 ? "a\xC3\xA9|z" : "ok").Wide(16, k % 5 == 0 ? "\xE2\x82\xAC\xF0\x9F\x98\x80" : "w")
        .U32(17, static_cast<std::uint32_t>(random()));
    records.insert(records.end(), record.Bytes().begin(), record.Bytes().end());
  }
  const auto joined = [](const std::vector<LabelValuePair>& pairs) {
    std::string s;
    for (std::size_t i = 0; i < pairs.size(); ++i) s += (i > 0 ? "|" : "") + pairs[i].Value().ToString(true);
    return s;
  };
  const LogDecoder decoder(std::make_shared<Readers::MemoryArrayReader>(records), header);
  for (std::size_t k = 0; k < kRecords; ++k) {
    SCOPED_TRACE("record " + std::to_string(k));
    const LabelValueBlob blob(static_cast<std::int64_t>(k * size));
    std::string texts = "kept text|";
    blob.AppendValueTexts(&decoder, false, texts);
    ASSERT_EQ(texts, "kept text|" + joined(blob.ReadLabelValuePairs(&decoder, false)));
  }

  // A small table keeps handles for records of a certain size and makes them on demand for
  // smaller ones; a large table makes them on demand, unchecked. All answer alike, one record
  // past the end included.
  GenericHeaderBuilder small;
  small.Add(kLong, 0, "charge").Number(kDouble, "time", 3);
  const struct {
    const char* name;
    const GenericHeaderBuilder& header;
    std::int64_t cacheLimit;
    std::size_t handles;
  } tables[] = {
      {"kept handles", numbers, GenericDataCollection::kCachedTableLimit, kRecords},
      {"small records", small, GenericDataCollection::kCachedTableLimit, 0},
      {"large table", numbers, 1, 0},
  };
  for (const auto& t : tables) {
    auto bytes = t.header.Build().Take();
    const auto recordSize = static_cast<std::size_t>(t.header.RecordSize());
    for (std::size_t k = 0; k < kRecords; ++k) {
      bytes.insert(bytes.end(), records.begin() + static_cast<std::ptrdiff_t>(k * size),
                   records.begin() + static_cast<std::ptrdiff_t>(k * size + recordSize));
    }
    GenericDataCollection table({}, static_cast<std::int32_t>(kRecords), -1);
    table.SetCachedTableLimit(t.cacheLimit);
    const Readers::MemoryArrayReader reader(bytes);
    table.Load(reader, 0, 66);
    ASSERT_EQ(table.HandlesHeld(), t.handles) << t.name;
    for (std::int32_t k = 0; k <= static_cast<std::int32_t>(kRecords); ++k) {
      for (const bool validate : {false, true}) {
        SCOPED_TRACE(std::string(t.name) + ", record " + std::to_string(k) + (validate ? ", validated" : ""));
        ASSERT_EQ(Outcome([&] {
                    std::string texts;
                    table.AppendValueTexts(k, validate, texts);
                    return texts;
                  }),
                  Outcome([&] { return joined(table.Item(k)->ReadLabelValuePairs(table.Decoder(), validate)); }));
      }
    }
  }
}

}  // namespace
