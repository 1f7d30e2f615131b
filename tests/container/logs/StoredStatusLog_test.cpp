/*
 * Checks status logs, which are records of a time and decoded values, loaded from bytes and then
 * reached by file order, by sorted time key or by nearest time. The tests build a header and
 * records, pass the record count in separately from the bytes, load through a reader and compare
 * times and formatted values. Many logs store the record's own number as a value, so a lookup
 * reveals which record it reached. Two tests drive the sorted collection directly, one against a
 * reference search and one through a decoder that counts its calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "container/io/IReadWriteAccessor.h"
#include "container/io/MemoryArrayReader.h"
#include "container/logs/SortedStatusLogCollection.h"
#include "container/logs/StoredStatusLog.h"
#include "container/records/LogDecoder.h"
#include "base/Exceptions.h"
#include "tests/support/GenericRecordBuilder.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Testing;
using DataModel::LogCounts;
using DataModel::StatusLog;
using Facade::Interfaces::IMemoryReader;

// A log takes its record count from this object and not from the loaded bytes, which lets the
// tests below pass counts that are too high or negative.
std::shared_ptr<LogCounts> Counts(std::int32_t statusLog) {
  auto header = std::make_shared<LogCounts>();
  header->SetNumStatusLog(statusLog);
  return header;
}

// Header of a double shown with two decimals and a boolean. With the four-byte time in front, a
// stored record takes 4 + 8 + 1 = 13 bytes.
GenericHeaderBuilder TempOn() {
  GenericHeaderBuilder b;
  b.Number(kDouble, "Temp", 2).Add(kTrueFalse, 0, "On");
  return b;
}

// A status log of TempOn records, record i holding Temp = i and On = (i odd).
std::vector<std::uint8_t> TimedLog(const std::vector<float>& times) {
  const auto header = TempOn();
  std::vector<std::pair<float, std::vector<std::uint8_t>>> records;
  for (std::size_t i = 0; i < times.size(); ++i) {
    GenericRecordBuilder r(header);
    // Storing i as Temp makes a record identify itself: the third record decodes as "Temp 2.00"
    // and "On False", whatever its time is.
    r.F64(0, static_cast<double>(i)).U8(1, i % 2);
    records.emplace_back(times[i], r.Bytes());
  }
  return BuildStatusLog(header, records).Take();
}

// The reader is a temporary handed over as a shared pointer, so after the return the log itself
// has to keep alive whatever it needs for later decoding.
StatusLog Loaded(const std::vector<std::uint8_t>& bytes, std::int32_t count) {
  StatusLog log(Counts(count));
  log.Load(std::make_shared<Readers::MemoryArrayReader>(bytes), 0, 66);
  return log;
}

// Joins label and formatted value, so a comparison covers decoding and display precision together:
// 40.25 under a precision of 2 reads "Temp 40.25".
std::vector<std::string> Texts(const DataModel::StatusLogEntry& entry) {
  std::vector<std::string> out;
  for (const auto& p : entry.ValuePairs) out.push_back(p.Label() + " " + p.Value().ToString());
  return out;
}

TEST(StatusLogTest, WorkedExample) {
  ByteBuilder b;
  b.Append(TempOn().Build());
  ASSERT_EQ(b.Size(), 40u);
  // Little-endian record by hand: the float 0.5 is 00 00 00 3F, the double 40.25 is 00 00 00 00 00
  // 20 44 40, and the last byte 01 is true.
  b.Bytes({0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x44, 0x40, 0x01});
  const Readers::MemoryArrayReader reader(b.Data());
  StatusLog log(Counts(1));
  // Load returns the bytes it consumed, here 40 of header plus one record of 13, which makes 53.
  EXPECT_EQ(log.Load(reader, 0, 66), 53);
  EXPECT_EQ(log.Count(), 1);
  const auto entry = log.GetItem(0.5);
  EXPECT_EQ(entry.RetentionTime, 0.5);
  EXPECT_THAT(Texts(entry), ::testing::ElementsAre("Temp 40.25", "On True"));
  EXPECT_THAT(Texts(log.GetStatusRecordByIndex(0)), ::testing::ElementsAre("Temp 40.25", "On True"));
  const auto typed = log.GetStatusLogEntryByIndex(0);
  EXPECT_EQ(typed->Time(), 0.5f);
  ASSERT_EQ(typed->Values().size(), 2u);
  EXPECT_EQ(std::get<double>(typed->Values()[0]), 40.25);
  EXPECT_EQ(std::get<bool>(typed->Values()[1]), true);
}

TEST(StatusLogTest, KeysAreMadeForDistinctTimesAndALaterLastRecord) {
  struct Case {
    std::vector<float> times;
    std::vector<std::int32_t> sortedRecords;
  };
  // A record gets a key when its time differs from the key before it, but the last record needs a
  // later time. In {1, 2, 2, 3} record 2 repeats the time of record 1 and is dropped. In {3, 1, 2}
  // record 1 is keyed although it is earlier, and record 2 is keyed because 2 is later than 1, so
  // sorting gives records 1, 2, 0.
  const Case cases[] = {
      {{1, 2, 2, 3}, {0, 1, 3}},
      {{1, 2, 5}, {0, 1, 2}},
      {{1, 3, 2}, {0, 1}},     // the last record is not later than the last key
      {{1, 2, 2}, {0, 1}},
      {{3, 1, 2}, {1, 2, 0}},  // out of order, all keyed and sorted
      {{4}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.times));
    const auto log = Loaded(TimedLog(c.times), static_cast<std::int32_t>(c.times.size()));
    EXPECT_EQ(log.Count(), static_cast<std::int32_t>(c.sortedRecords.size()));
    std::vector<std::int32_t> order;
    for (std::int32_t i = 0; i < log.Count(); ++i) {
      // Temp holds the record number, so reading it in key order yields the sorted sequence of
      // file positions.
      order.push_back(static_cast<std::int32_t>(std::get<double>(log.GetSortedStatusLogEntryByIndex(i)->Values()[0])));
    }
    EXPECT_EQ(order, c.sortedRecords);
  }
  // A record without a key is still reachable in file order.
  const auto log = Loaded(TimedLog({1, 2, 2, 3}), 4);
  // File-order access ignores keys: index 2 is the second record with time 2, while sorted index 2
  // in this log is record 3.
  EXPECT_EQ(log.GetStatusLogEntryByIndex(2)->Time(), 2.0f);
  EXPECT_THAT(Texts(log.GetStatusRecordByIndex(2)), ::testing::ElementsAre("Temp 2.00", "On False"));
}

TEST(StatusLogTest, NearestRecordInTime) {
  struct Case {
    std::vector<float> times;
    double t;
    std::int32_t record;
  };
  // A time exactly halfway goes to the earlier key: 1.5 between 1 and 2 gives record 0, and
  // 1.5000001 gives record 1. Times outside the range go to the nearest end. In {1, 3, 2} record 2
  // has no key, so 2.0 is the midpoint of keys 1 and 3 and gives record 0, although a record with
  // exactly that time exists.
  const Case cases[] = {
      {{1, 2}, 1.5, 0},       {{1, 2}, 1.5000001, 1}, {{1, 2}, 0.0, 0},   {{1, 2}, 99.0, 1},
      {{1, 2}, 2.0, 1},       {{1, 2}, -5.0, 0},      {{3, 1, 2}, 1.1, 1}, {{1, 3, 2}, 2.0, 0},
      {{1, 2, 2, 3}, 2.2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.times) + " t=" + std::to_string(c.t));
    const auto log = Loaded(TimedLog(c.times), static_cast<std::int32_t>(c.times.size()));
    const auto entry = log.GetItem(c.t);
    EXPECT_EQ(entry.RetentionTime, c.times[static_cast<std::size_t>(c.record)]);
    ASSERT_EQ(entry.ValuePairs.size(), 2u);
    EXPECT_EQ(entry.ValuePairs[0].Value().ToString(), std::to_string(c.record) + ".00");
    // The typed lookup must choose the same record as the formatted one. Temp is compared here as
    // a double, free of the two-decimal text.
    const auto typed = log.GetStatusLogEntryByRetentionTime(c.t);
    EXPECT_EQ(typed->Time(), c.times[static_cast<std::size_t>(c.record)]);
    EXPECT_EQ(std::get<double>(typed->Values()[0]), c.record);
  }
}

TEST(StatusLogTest, TimesThatAreNotNumbersKeepTheOrderDefined) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A NaN compares false with everything, so a plain less-than would not be a valid sort order.
  // All seven records are expected to be keyed, including the last one, 1.5, which follows a NaN.
  const std::vector<float> times = {1, nan, 0.5f, nan, 2, nan, 1.5f};
  const auto log = Loaded(TimedLog(times), static_cast<std::int32_t>(times.size()));
  EXPECT_EQ(log.Count(), 7);
  std::vector<float> sorted;
  for (std::int32_t i = 0; i < log.Count(); ++i) sorted.push_back(log.GetSortedStatusLogEntryByIndex(i)->Time());
  // Numbers come first in rising order and the NaN times gather at the end, where their order
  // among themselves is not checked.
  EXPECT_THAT(std::vector<float>(sorted.begin(), sorted.begin() + 4), ::testing::ElementsAre(0.5f, 1, 1.5f, 2));
  EXPECT_TRUE(std::isnan(sorted[4]) && std::isnan(sorted[5]) && std::isnan(sorted[6]));
  // The midpoint of keys 1 and 1.5 is 1.25, so 1.2 belongs to 1. For a NaN query just the presence
  // of a full record is required, not which one.
  EXPECT_EQ(log.GetItem(1.2).RetentionTime, 1.0);
  EXPECT_EQ(log.GetItem(std::nan("")).ValuePairs.size(), 2u);
}

// The position of the nearest key by the comparer itself, as a plain binary search over the
// keys finds it: what the time search of the collection must always agree with.
std::size_t ReferenceNearest(const std::vector<DataModel::StatusLogKey>& keys, double time) {
  // The keys must hold at least one entry, because size() - 1 below would wrap for an empty list.
  const DataModel::StatusLogKey search{0, time};
  const DataModel::StatusLogKeyComparer comparer;
  const auto i = static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), search, comparer) - keys.begin());
  // lower_bound gives the first key that is not less than the search key, so an exact match can be
  // settled here before any midpoint is computed.
  if (i < keys.size() && DataModel::StatusLogKeyComparer::Compare(keys[i], search) == 0) return i;
  if (i == keys.size()) return keys.size() - 1;
  if (i == 0) return 0;
  // The strict comparison sends ties to the earlier key. It also settles NaN neighbours: with keys
  // 2 and NaN a query of 5 lands between them, the midpoint is NaN, 5 > NaN is false, and the key
  // 2 is chosen.
  const double middle = (keys[i - 1].RetentionTime + keys[i].RetentionTime) * 0.5;
  return time > middle ? i : i - 1;
}

TEST(StatusLogTest, TheTimeSearchAgreesWithTheComparerEverywhere) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::vector<float>> logs = {
      {1},
      {1, 2, 2, 3, 3, 3, 7.25f},
      {3, 1, 2, 0.5f, 9, 1.5f},
      {1, nan, 0.5f, nan, 2, nan, 1.5f},
      {nan, nan},
      {-inf, -1, 0, 1e-30f, 1e30f, inf},
      {0.25f, 0.25f, 0.125f},
  };
  // The second pass leaves out the explicit SortKeys call, so the search must give the same
  // answers when nobody has asked for sorting.
  for (const bool sorted : {true, false}) {
    for (const auto& times : logs) {
      SCOPED_TRACE(::testing::PrintToString(times) + (sorted ? " sorted" : " unsorted"));
      DataModel::SortedStatusLogCollection collection;
      for (std::size_t i = 0; i < times.size(); ++i) {
        // The offset 100 * i is a marker: a returned blob with offset 300 can only be record 3. No
        // decoder is set, since the time search needs no record bytes.
        collection.AddStatusBlob(DataModel::LabelValueBlob(static_cast<std::int64_t>(100 * i)), i + 1 == times.size(),
                                 times[i]);
      }
      if (sorted) collection.SortKeys();
      const auto& keys = collection.SortedKeys();
      std::vector<double> queries = {std::nan(""), -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::infinity(), -1e300, 1e300, 0.0, -0.0};
      for (std::size_t k = 0; k < keys.size(); ++k) {
        const double t = keys[k].RetentionTime;
        // Each key time is tried together with the doubles directly below and above it, where an
        // off-by-one in the search would show. The neighbours are double steps, much finer than
        // the float steps of the stored times.
        queries.insert(queries.end(), {t, std::nextafter(t, -INFINITY), std::nextafter(t, INFINITY)});
        if (k + 1 < keys.size()) {
          // The switch from one key to the next happens at the midpoint. For keys 1 and 2 the
          // queries 1.5 and the double below it must give 1, and the double above it must give 2.
          const double middle = (t + keys[k + 1].RetentionTime) * 0.5;
          queries.insert(queries.end(), {middle, std::nextafter(middle, -INFINITY), std::nextafter(middle, INFINITY)});
        }
      }
      for (const double t : queries) {
        SCOPED_TRACE(t);
        const auto& key = keys[ReferenceNearest(keys, t)];
        const auto entry = collection.GetBlobEntry(t);
        ASSERT_TRUE(entry.first.has_value());
        EXPECT_EQ(entry.first->ViewOffset(), 100 * key.BlobIndex);
        const float expected = times[static_cast<std::size_t>(key.BlobIndex)];
        // NaN is unequal to itself, so two NaN times need the separate isnan test to count as a
        // match.
        EXPECT_TRUE(entry.second == expected || (std::isnan(entry.second) && std::isnan(expected)));
      }
    }
  }
}

TEST(StatusLogTest, HeaderWithoutItemsHoldsNoRecords) {
  ByteBuilder b;
  b.Append(GenericHeaderBuilder().Build()).F32(1.0f).F32(2.0f);
  const Readers::MemoryArrayReader reader(b.Data());
  StatusLog log(Counts(2));
  // The empty header takes 4 bytes and nothing after it is consumed, although a count of 2 was
  // given and two floats follow.
  EXPECT_EQ(log.Load(reader, 0, 66), 4);
  EXPECT_EQ(log.Count(), 0);
  // Without records a time query does not fail: it hands back the asked time with no values. The
  // query by index further down has no such fallback and throws.
  const auto entry = log.GetItem(2.5);
  EXPECT_EQ(entry.RetentionTime, 2.5);
  EXPECT_TRUE(entry.ValuePairs.empty());
  const auto typed = log.GetStatusLogEntryByRetentionTime(2.5);
  EXPECT_EQ(typed->Time(), 2.5f);
  EXPECT_TRUE(typed->Values().empty());
  EXPECT_TRUE(log.StatusLogPlottableData().empty());
  EXPECT_THROW(log.GetStatusRecordByIndex(0), VelmorPexton::Corvane::Data::ArgumentException);
}

TEST(StatusLogTest, IndexQueriesOutsideTheRecords) {
  // Three records but two keys, since the last time repeats the one before. File-order indexes
  // therefore run from 0 to 2 and sorted indexes from 0 to 1.
  const auto log = Loaded(TimedLog({1, 2, 2}), 3);
  for (const std::int32_t index : {-1, 3}) {
    SCOPED_TRACE(index);
    // Caught by hand because the message is compared as well as the type. The typed query for the
    // same index reports a different exception type.
    try {
      log.GetStatusRecordByIndex(index);
      ADD_FAILURE();
    } catch (const VelmorPexton::Corvane::Data::ArgumentException& e) {
      EXPECT_STREQ(e.what(), "index out of range");
    }
    EXPECT_THROW(log.GetStatusLogEntryByIndex(index), VelmorPexton::Corvane::Data::ArgumentOutOfRangeException);
  }
  EXPECT_NO_THROW(log.GetSortedStatusLogEntryByIndex(1));
  EXPECT_THROW(log.GetSortedStatusLogEntryByIndex(2), VelmorPexton::Corvane::Data::ArgumentOutOfRangeException);
}

TEST(StatusLogTest, PlottableItemsAndValuesOfOneItem) {
  // A variable header: the mask lists C and F per record.
  GenericHeaderBuilder b;
  // The first text item is the mask, with one character for each item after it. A tab lists the
  // item and an x leaves it out, so "x\t" shows F without C.
  b.Add(kCharString, 2, "\x01").Add(kChar, 0, "C").Add(kFloat, 1, "F");
  std::vector<std::pair<float, std::vector<std::uint8_t>>> records;
  for (const auto& [time, mask, f] : std::vector<std::tuple<float, std::string, float>>{
           {1, "\t\t", 1.5f}, {2, "x\t", 2.5f}, {3, "\tx", 3.5f}}) {
    GenericRecordBuilder r(b);
    r.Ascii(0, mask).U8(1, 7).F32(2, f);
    records.emplace_back(time, r.Bytes());
  }
  const auto log = Loaded(BuildStatusLog(b, records).Take(), 3);
  // The numbers are header positions, counted with the mask at 0, so C is 1 and F is 2.
  // GetItemValues counts differently: it takes the position within the pairs a record lists, where
  // C in the first record is 0.
  EXPECT_THAT(log.StatusLogPlottableData(), ::testing::ElementsAre(std::pair<std::string, std::int32_t>{"C", 1},
                                                                   std::pair<std::string, std::int32_t>{"F", 2}));
  // Pair number 1 exists only in the records that list two items.
  const auto second = log.GetItemValues(1);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].RetentionTime, 1.0);
  EXPECT_EQ(second[0].ValuePairs[0].ToString(), "F: 1.5");
  // Each record lists at least one item, so position 0 exists three times: C, then F for the
  // record that leaves C out, then C again.
  EXPECT_EQ(log.GetItemValues(0).size(), 3u);
  EXPECT_TRUE(log.GetItemValues(2).empty());

  GenericHeaderBuilder all;
  all.Add(kEmpty, 0, "H").Add(kChar, 0, "C").Add(kTrueFalse, 0, "B").Add(kYesNo, 0, "Y").Add(kOnOff, 0, "O");
  all.Add(kUnsignedChar, 0, "UC").Add(kShort, 0, "S").Add(kUnsignedShort, 0, "US").Add(kLong, 0, "L");
  all.Add(kUnsignedLong, 0, "UL")
      .Add(kFloat, 0, "F")
      .Add(kDouble, 0, "D")
      .Add(kCharString, 2, "T")
      .Add(kWideCharString, 2, "W");
  // No records are loaded, so the plottable items must come from the header alone.
  const auto plain = Loaded(all.Build().Take(), 0);
  std::vector<std::int32_t> indices;
  for (const auto& item : plain.StatusLogPlottableData()) indices.push_back(item.second);
  // Numeric items qualify. The heading at 0, the three true/false kinds at 2 to 4 and the two
  // texts at 12 and 13 are left out, but still take up a position.
  EXPECT_THAT(indices, ::testing::ElementsAre(1, 5, 6, 7, 8, 9, 10, 11));
}

// Counts the items a log decodes.
class CountingDecoder : public Facade::Interfaces::ILogDecoder {
 public:
  // Forwards to a real decoder, so results stay genuine while each item read through either
  // decoding method adds one to the count.
  explicit CountingDecoder(std::shared_ptr<const DataModel::LogDecoder> inner) : inner_(std::move(inner)) {}
  const std::shared_ptr<const DataModel::DataDescriptors>& Descriptors() const override {
    return inner_->Descriptors();
  }
  std::int64_t Available() const override { return inner_->Available(); }
  VelmorPexton::Corvane::Data::DynamicValue GetValue(std::int64_t& offset,
                                                    const DataModel::DataDescriptor& descriptor) const override {
    ++decoded;
    return inner_->GetValue(offset, descriptor);
  }
  VelmorPexton::Corvane::Data::DynamicValue DecipherValue(std::int64_t& offset,
                                                         const DataModel::DataDescriptor& descriptor) const override {
    ++decoded;
    return inner_->DecipherValue(offset, descriptor);
  }
  // Mutable because the decoding methods are const. A test resets it to zero before the calls it
  // wants to measure.
  mutable std::int64_t decoded = 0;

 private:
  std::shared_ptr<const DataModel::LogDecoder> inner_;
};

TEST(StatusLogTest, ValuesOfOneItemDecodeOnlyThatItemOfEachRecord) {
  constexpr std::size_t kRecords = 60;
  // Headings only (records of no bytes), headings around numbers, and a record mask.
  GenericHeaderBuilder headings;
  for (int i = 0; i < 40; ++i) headings.Add(kEmpty, 0, "Section " + std::to_string(i));
  GenericHeaderBuilder mixed;
  mixed.Add(kEmpty, 0, "Pumps").Add(kShort, 0, "P1").Add(kEmpty, 0, "Oven").Add(kFloat, 1, "T");
  GenericHeaderBuilder masked;
  masked.Add(kCharString, 3, "\x01").Add(kChar, 0, "C").Add(kShort, 0, "S").Add(kEmpty, 0, "H");
  const struct {
    const char* name;
    const GenericHeaderBuilder& header;
    bool hasMask;
  } cases[] = {{"headings", headings, false}, {"mixed", mixed, false}, {"masked", masked, true}};
  // Of these five masks four list at least one item, three at least two and one lists three. Over
  // 60 records position 0 therefore yields 48 entries, position 1 yields 36 and position 2 yields
  // 12.
  const std::vector<std::string> masks = {"\t\t\t", "x\tx", "\tx\t", "xxx", "\t\tx"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes;
    for (std::size_t r = 0; r < kRecords; ++r) {
      GenericRecordBuilder record(c.header);
      if (c.hasMask) record.Ascii(0, masks[r % masks.size()]).U8(1, static_cast<std::uint8_t>(r)).I16(2, -3);
      if (std::string(c.name) == "mixed") record.I16(1, static_cast<std::int16_t>(r)).F32(3, 0.5f);
      bytes.insert(bytes.end(), record.Bytes().begin(), record.Bytes().end());
    }
    const auto headerBytes = c.header.Build().Take();
    auto descriptors = std::make_shared<DataModel::DataDescriptors>();
    descriptors->Load(Readers::MemoryArrayReader(headerBytes), 0, 66);
    // The blobs below are placed by this size. For the headings case it is zero, so all 60 records
    // share offset 0 and differ in time alone.
    const auto size = static_cast<std::int64_t>(descriptors->TotalDataSize());
    auto counting = std::make_shared<CountingDecoder>(
        std::make_shared<DataModel::LogDecoder>(std::make_shared<Readers::MemoryArrayReader>(bytes), descriptors));
    DataModel::SortedStatusLogCollection collection;
    collection.SetDecoder(counting);
    for (std::size_t r = 0; r < kRecords; ++r) {
      collection.AddStatusBlob(DataModel::LabelValueBlob(static_cast<std::int64_t>(r) * size), r + 1 == kRecords,
                               static_cast<float>(r));
    }
    // Runs one past the last item on purpose: a position that no record has must give an empty
    // result.
    for (std::int32_t index = 0; index <= descriptors->Count(); ++index) {
      SCOPED_TRACE(index);
      // What a listing of every record shows at that position.
      std::vector<std::string> expected;
      for (std::size_t r = 0; r < kRecords; ++r) {
        const auto pairs = collection.GetItemByIndex(static_cast<std::int32_t>(r)).ValuePairs;
        if (pairs.size() > static_cast<std::size_t>(index)) {
          expected.push_back(std::to_string(r) + " " + pairs[static_cast<std::size_t>(index)].ToString());
        }
      }
      // The listing above decodes through the same counter, so the reset has to come after it.
      counting->decoded = 0;
      std::vector<std::string> picked;
      for (const auto& entry : collection.GetItemValues(index)) {
        ASSERT_EQ(entry.ValuePairs.size(), 1u);
        picked.push_back(std::to_string(static_cast<int>(entry.RetentionTime)) + " " + entry.ValuePairs[0].ToString());
      }
      EXPECT_EQ(picked, expected);
      // The mask of every record, and the one item of the records that list it.
      const auto decodes = static_cast<std::int64_t>((c.hasMask ? kRecords : 0) + expected.size());
      EXPECT_EQ(counting->decoded, decodes);
    }
  }
}

// A reader that is not a byte array, so that the log must keep a copy of its records.
class ForeignReader : public IMemoryReader {
 public:
  explicit ForeignReader(std::vector<std::uint8_t> bytes) : inner_(std::move(bytes)) {}
  bool PreferLargeReads() const override { return false; }
  std::int64_t InitialOffset() const override { return 0; }
  std::int64_t Length() const override { return inner_.Length(); }
  // Together with the throwing CreateSubView this closes the shortcut of windowing the source,
  // which leaves CopyBytes as the way to get at the data.
  bool SupportsSubViews() const override { return false; }
  std::int64_t BytesAvailable(std::int64_t position) const override { return inner_.BytesAvailable(position); }
  void CopyBytes(std::int64_t position, std::span<std::byte> destination) const override {
    inner_.CopyBytes(position, destination);
  }
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> CreateSubView(std::int64_t, std::int64_t) const override {
    throw VelmorPexton::Corvane::Data::NotSupportedException();
  }

 private:
  Readers::MemoryArrayReader inner_;
};

TEST(StatusLogTest, EveryReaderGivesTheSameLog) {
  ByteBuilder b;
  // The log starts 20 bytes in, so a reader path that confuses stream positions with positions
  // inside the log would decode the wrong bytes.
  b.Zeros(20).Bytes(TimedLog({0.5f, 1.5f, 1.0f, 4.0f}));
  const auto& bytes = b.Data();
  std::vector<std::string> expected;
  auto describe = [](const StatusLog& log) {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < 4; ++i) {
      const auto entry = log.GetStatusRecordByIndex(i);
      out.push_back(std::to_string(entry.RetentionTime) + " " + entry.ValuePairs[0].Value().ToString());
    }
    // The nearest key to 1.1 is 1.0, which belongs to record 2, so the last line of the
    // description is "2.00".
    out.push_back(log.GetItem(1.1).ValuePairs[0].Value().ToString());
    return out;
  };
  StatusLog shared(Counts(4));
  const auto consumed = shared.Load(std::make_shared<Readers::MemoryArrayReader>(bytes), 20, 66);
  expected = describe(shared);
  EXPECT_EQ(expected.back(), "2.00");

  StatusLog windowed(Counts(4));
  {
    // The reader is destroyed at the end of this block and the log is described afterwards, so the
    // log must not depend on the reader object still existing.
    const Readers::MemoryArrayReader reader(bytes);
    EXPECT_EQ(windowed.Load(reader, 20, 66), consumed);
  }
  StatusLog copied(Counts(4));
  {
    const ForeignReader reader(bytes);
    EXPECT_EQ(copied.Load(reader, 20, 66), consumed);
  }
  StatusLog large(Counts(4));
  EXPECT_EQ(large.Load(std::make_shared<LargeReadsReader>(bytes), 20, 66), consumed);
  EXPECT_EQ(describe(windowed), expected);
  EXPECT_EQ(describe(copied), expected);
  EXPECT_EQ(describe(large), expected);
}

TEST(StatusLogTest, TruncatedOrOvercountedLogsFailCleanly) {
  const auto full = TimedLog({1, 2, 3});
  // The full log is 40 + 3 * 13 = 79 bytes. Each shorter length, from nothing up to 78 bytes, must
  // throw, whether the cut falls in the header or in a record.
  for (std::size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    StatusLog log(Counts(3));
    EXPECT_THROW(log.Load(std::make_shared<Readers::MemoryArrayReader>(
                              std::vector<std::uint8_t>(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n))),
                          0, 66),
                 VelmorPexton::Corvane::Data::Exception);
  }
  // The count times 13 bytes is 27,917,287,411, far beyond 32 bits, so the size check has to be
  // done in 64-bit arithmetic to reach the expected message.
  StatusLog hostile(Counts(0x7FFFFFFF));
  try {
    hostile.Load(std::make_shared<Readers::MemoryArrayReader>(full), 0, 66);
    ADD_FAILURE();
  } catch (const VelmorPexton::Corvane::Data::FormatException& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("holds 2147483647 records of 13 bytes"));
  }
  EXPECT_EQ(hostile.Count(), 0);
  StatusLog none(Counts(-4));
  // A negative count is treated like zero: just the 40 header bytes are consumed and no error is
  // raised.
  EXPECT_EQ(none.Load(std::make_shared<Readers::MemoryArrayReader>(full), 0, 66), 40);
  EXPECT_EQ(none.Count(), 0);
}

}  // namespace
