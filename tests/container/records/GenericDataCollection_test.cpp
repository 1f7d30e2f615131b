/*
 * Checks a table of equally sized records addressed by index, from a few records in memory to a
 * mapped file past 2 GiB, and the manager that decides whether a record range is buffered. A table
 * is given a count and a start position, or a ready header, then loaded, and its items are decoded
 * through the table's own decoder. Offsets are relative to the first record. Test records carry a
 * number derived from their index, so a wrong offset shows up as a wrong number.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "container/records/GenericDataCollection.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/io/StreamHelper.h"
#include "container/records/RecordBufferManager.h"
#include "base/Exceptions.h"
#include "tests/support/GenericRecordBuilder.h"
#include "tests/support/TempFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Testing;
using DataModel::GenericDataCollection;
using Facade::Interfaces::IMemoryReader;

// A header of a Long record number and `pad` bytes of text, so records are 4 + pad bytes.
GenericHeaderBuilder NumberedHeader(std::uint32_t pad) {
  GenericHeaderBuilder b;
  b.Add(kLong, 0, "Record").Add(kCharString, pad, "Pad");
  return b;
}

std::vector<std::uint8_t> NumberedRecords(const GenericHeaderBuilder& b, std::int32_t count) {
  // Written in place into one zeroed block: tables of 200,000 records are built here.
  const auto offsets = b.Offsets();
  const auto size = static_cast<std::size_t>(b.RecordSize());
  const auto width = static_cast<std::size_t>(b.Items()[1].LengthOrPrecision);
  std::vector<std::uint8_t> out(size * static_cast<std::size_t>(count));
  for (std::int32_t k = 0; k < count; ++k) {
    std::uint8_t* record = out.data() + size * static_cast<std::size_t>(k);
    const auto number = static_cast<std::uint32_t>(k * 10);
    // Writes the number least significant byte first. Record 2 stores 20 as 14 00 00 00 in
    // hexadecimal.
    for (std::size_t i = 0; i < 4; ++i) record[offsets[0] + i] = static_cast<std::uint8_t>(number >> (8 * i));
    const std::string text = "r" + std::to_string(k);
    // A narrow text field cuts the label off, which keeps the copy inside the record. A wider one
    // keeps its zero fill behind the label.
    std::memcpy(record + offsets[1], text.data(), std::min(width, text.size()));
  }
  return out;
}

std::int32_t RecordNumber(const GenericDataCollection& table, std::int32_t index) {
  // std::get throws if item 0 decodes to another type, so this also checks that a Long arrives as
  // a 32-bit integer.
  return std::get<std::int32_t>(table.Item(index)->GetValueAt(table.Decoder(), 0));
}

TEST(GenericDataCollectionTest, TrailerRecordsAtTheirRunHeaderPosition) {
  const auto header = NumberedHeader(96);
  ByteBuilder file;
  file.Append(header.Build());
  const auto headerBytes = static_cast<std::int64_t>(file.Size());
  // The gap means the records do not follow the header, so they can be found through the given
  // position alone. The bytes added behind them must be ignored.
  file.Zeros(50);
  const std::int64_t position = static_cast<std::int64_t>(file.Size());
  file.Bytes(NumberedRecords(header, 3)).Zeros(7);
  const Readers::MemoryArrayReader reader(file.Take());

  GenericDataCollection table({}, 3, position);
  // The result is the length of the header, even though 300 bytes of records were taken from
  // elsewhere in the file.
  EXPECT_EQ(table.Load(reader, 0, 66), headerBytes);
  EXPECT_EQ(table.Count(), 3);
  EXPECT_EQ(table.TotalSize(), 300);
  EXPECT_TRUE(table.SupportsCachedLogs());
  EXPECT_FALSE(table.ValidateReads());
  // Counted from the first record and not from the start of the file: 2 * 100 = 200.
  EXPECT_EQ(table.Item(2)->ViewOffset(), 200);
  EXPECT_EQ(table.Item(2), table.Item(2));  // cached handles
  EXPECT_EQ(RecordNumber(table, 2), 20);
  const auto pairs = table.Item(1)->ReadLabelValuePairs(table.Decoder(), false);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].Value().ToString(), "r1");
  EXPECT_THROW(table.Item(3), VelmorPexton::Corvane::Data::IndexOutOfRangeException);
}

TEST(GenericDataCollectionTest, TuneDataFollowsItsHeader) {
  const auto header = NumberedHeader(4);
  ByteBuilder file;
  file.Zeros(12).Append(header.Build()).Bytes(NumberedRecords(header, 2));
  const Readers::MemoryArrayReader reader(file.Data(), 0);
  // A position of -1 means that the records start directly behind the header, wherever that header
  // lies.
  GenericDataCollection table({}, 2, -1);
  table.Load(reader, 12, 66);
  EXPECT_EQ(table.Count(), 2);
  EXPECT_EQ(RecordNumber(table, 0), 0);
  EXPECT_EQ(RecordNumber(table, 1), 10);

  // A byte-array reader whose first byte stands for stream position 1000.
  const Readers::MemoryArrayReader shifted(file.Data(), 1000);
  GenericDataCollection table2({}, 2, -1);
  // Positions passed to Load are stream positions: 1012 minus the initial offset 1000 is byte 12
  // of the array, where the header begins.
  table2.Load(shifted, 1012, 66);
  EXPECT_EQ(RecordNumber(table2, 1), 10);
}

TEST(GenericDataCollectionTest, LargeTablesAreNotCachedAndOffsetsStayExact) {
  const auto header = NumberedHeader(56);
  ByteBuilder file;
  file.Append(header.Build()).Bytes(NumberedRecords(header, 200'000));
  const Readers::MemoryArrayReader reader(file.Take());
  GenericDataCollection table({}, 200'000, -1);
  table.Load(reader, 0, 66);
  // 200,000 records of 4 + 56 bytes make 12,000,000 bytes, which is above the default cache limit.
  EXPECT_EQ(table.TotalSize(), 12'000'000);
  EXPECT_FALSE(table.SupportsCachedLogs());
  // Both handles exist while they are compared, so unequal pointers really mean two objects.
  // Callers of a large table must not rely on handle identity.
  EXPECT_NE(table.Item(5), table.Item(5));  // a new handle on every call
  EXPECT_EQ(table.Item(199'999)->ViewOffset(), 199'999LL * 60);
  EXPECT_EQ(RecordNumber(table, 199'999), 1'999'990);
  EXPECT_EQ(RecordNumber(table, 123'456), 1'234'560);
}

TEST(GenericDataCollectionTest, ALowerCacheLimitGivesSmallTablesTheLargeTablePath) {
  const auto header = NumberedHeader(96);
  ByteBuilder file;
  file.Append(header.Build()).Bytes(NumberedRecords(header, 3));
  const Readers::MemoryArrayReader reader(file.Take());
  GenericDataCollection table({}, 3, -1);
  // The comparison is strict: 3 * 100 = 300 bytes is not less than 300, so this table counts as
  // large. A limit of 301 would let it be cached.
  table.SetCachedTableLimit(300);  // the table's bytes: not below the limit
  table.Load(reader, 0, 66);
  EXPECT_FALSE(table.SupportsCachedLogs());
  EXPECT_NE(table.Item(2), table.Item(2));
  EXPECT_EQ(RecordNumber(table, 2), 20);
}

// A read-only stream of `length` bytes that holds, at record k of `recordSize` bytes, the
// 32-bit number k in the first four bytes and zeros elsewhere; nothing is stored.
class NumberedStream : public IMemoryReader {
 public:
  // The record size is used as a divisor, so it must not be zero, and it needs at least four bytes
  // to hold the whole number.
  NumberedStream(std::int64_t length, std::int64_t recordSize) : length_(length), recordSize_(recordSize) {}
  bool PreferLargeReads() const override { return false; }
  std::int64_t InitialOffset() const override { return 0; }
  std::int64_t Length() const override { return length_; }
  bool SupportsSubViews() const override { return false; }
  std::int64_t BytesAvailable(std::int64_t position) const override {
    // Positions before the start or at and past the end report zero instead of a negative amount.
    return position < 0 || position >= length_ ? 0 : length_ - position;
  }
  void CopyBytes(std::int64_t position, std::span<std::byte> destination) const override {
    // The bytes are computed and would come out for any position, so this check is what gives the
    // stream an end.
    RequireAvailable(position, destination.size());
    for (std::size_t i = 0; i < destination.size(); ++i) {
      const std::int64_t p = position + static_cast<std::int64_t>(i);
      const std::int64_t inRecord = p % recordSize_;
      const auto k = static_cast<std::uint32_t>(p / recordSize_);
      // The shift is evaluated for the first four bytes only and so stays at 24 or less. With
      // 1,024-byte records, position 2,147,483,650 is byte 2 of record 2,097,152 (0x200000) and
      // yields 0x20.
      destination[i] = inRecord < 4 ? static_cast<std::byte>((k >> (8 * inRecord)) & 0xFF) : std::byte{0};
    }
  }
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> CreateSubView(std::int64_t, std::int64_t) const override {
    throw VelmorPexton::Corvane::Data::NotSupportedException();
  }

 private:
  std::int64_t length_;
  std::int64_t recordSize_;
};

// Parses a built header once, for tables that get their descriptors up front and then load records
// with LoadGenericDataEntries. The reader ends with this function, so the result must stand on its
// own.
std::shared_ptr<const DataModel::DataDescriptors> Header(const GenericHeaderBuilder& b) {
  const auto bytes = b.Build().Take();
  const Readers::MemoryArrayReader reader(bytes);
  auto header = std::make_shared<DataModel::DataDescriptors>();
  header->Load(reader, 0, 66);
  return header;
}

TEST(GenericDataCollectionTest, KeptHandlesStayWithinTheTableBytesHoweverRecordsAreShaped) {
  // One handle per record is kept only for a table below the cache limit whose records are
  // at least as large as a handle; tiny records packed into the limit (one 1-byte item,
  // 10,485,000 records) keep none.
  const struct {
    // The rows at 64 and 63 bytes pin the record size from which handles are kept. The 60-byte row
    // fails on total size as well, at 12,000,000 bytes.
    std::uint32_t recordBytes;
    std::int32_t count;
    bool small;  // below the cache limit: indexes are checked
    bool keepsHandles;
  } cases[] = {
      {100, 3, true, true},        {64, 1000, true, true},  {63, 1000, true, false},
      {1, 10'485'000, true, false}, {4, 100'000, true, false}, {60, 200'000, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " records of " << c.recordBytes << " bytes");
    GenericHeaderBuilder header;
    if (c.recordBytes == 1) {
      header.Add(kUnsignedChar, 0, "Flag");
    } else {
      header.Add(kCharString, c.recordBytes, "Text");
    }
    // The fill byte 0x41 reads as 65 in a one-byte number and as the letter A in a text, which
    // gives both header forms a known value.
    const std::vector<std::uint8_t> records(static_cast<std::size_t>(c.count) * c.recordBytes, 0x41);
    GenericDataCollection table({}, Header(header));
    ASSERT_EQ(table.LoadGenericDataEntries(Readers::MemoryArrayReader(records), 0, c.count),
              static_cast<std::int64_t>(records.size()));
    EXPECT_EQ(table.SupportsCachedLogs(), c.small);
    EXPECT_EQ(table.HandlesHeld(), c.keepsHandles ? static_cast<std::size_t>(c.count) : 0u);
    // This is the memory rule itself: one handle is allowed for each kMinCachedRecordSize bytes of
    // records, so handles cannot outgrow the data they point into.
    EXPECT_LE(table.HandlesHeld() * GenericDataCollection::kMinCachedRecordSize, records.size());
    // Two calls return the same object exactly when handles are kept. A small table of tiny
    // records still checks its indexes but makes a new handle for each call.
    EXPECT_EQ(table.Item(c.count - 1) == table.Item(c.count - 1), c.keepsHandles);
    EXPECT_EQ(table.Item(c.count - 1)->ViewOffset(), static_cast<std::int64_t>(c.count - 1) * c.recordBytes);
    const auto pairs = table.Item(c.count - 1)->ReadLabelValuePairs(table.Decoder(), false);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].Value().ToString(), c.recordBytes == 1 ? "65" : std::string(c.recordBytes, 'A'));
    // Large tables are left out because the index check is expected of small ones. For a large
    // table another test expects the failure by the time the value is read.
    if (c.small) {
      EXPECT_THROW(table.Item(c.count), VelmorPexton::Corvane::Data::IndexOutOfRangeException);
    }
  }
}

TEST(GenericDataCollectionTest, TablesPastTwoGibibytesKeepSixtyFourBitOffsets) {
  // 2,200,000 records of 1,024 bytes: 2,252,800,000 bytes in all, none of them stored.
  constexpr std::int32_t kCount = 2'200'000;
  // The cast comes before the multiplication, since 2,200,000 * 1,024 does not fit in 32 bits.
  constexpr std::int64_t kTotal = static_cast<std::int64_t>(kCount) * 1024;
  auto stream = std::make_shared<NumberedStream>(kTotal, 1024);
  // Starting at -1 makes it visible if the view function is never called, because the expected
  // start is 0.
  std::int64_t askedStart = -1;
  std::int64_t askedSize = -1;
  GenericDataCollection table(
      [&](const IMemoryReader&, std::int64_t start, std::int64_t size) {
        askedStart = start;
        askedSize = size;
        return stream;
      },
      Header(NumberedHeader(1020)));
  EXPECT_EQ(table.LoadGenericDataEntries(*stream, 0, kCount), kTotal);
  EXPECT_EQ(askedStart, 0);
  EXPECT_EQ(askedSize, kTotal);
  EXPECT_EQ(table.Count(), kCount);
  EXPECT_EQ(table.TotalSize(), kTotal);
  EXPECT_FALSE(table.SupportsCachedLogs());
  // Record 2,097,151 starts at 2,147,482,624, the last start below 2^31, and record 2,097,152
  // starts at exactly 2^31, where a signed 32-bit offset would turn negative. The other two are
  // the ends of the table.
  for (const std::int32_t k : {0, 2'097'151, 2'097'152, 2'199'999}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(table.Item(k)->ViewOffset(), static_cast<std::int64_t>(k) * 1024);
    EXPECT_EQ(std::get<std::int32_t>(table.Item(k)->GetValueAt(table.Decoder(), 0)), k);
  }
  EXPECT_THROW(table.Item(kCount)->GetValueAt(table.Decoder(), 0), VelmorPexton::Corvane::Data::Exception);
}

TEST(GenericDataCollectionTest, MappedSparseFilePastTwoGibibytes) {
  // Header at 0, records from 4096: 2,200,000 records of 1,024 bytes end past 2 GiB. Only
  // three records are written; the rest of the file is a hole.
  constexpr std::int32_t kCount = 2'200'000;
  constexpr std::int64_t kStart = 4096;
  const auto header = NumberedHeader(1020);
  TempFile file(header.Build().Take());
  {
    const int fd = ::open(file.Path().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Ends the file exactly behind the last record, so a table with one record more cannot fit.
    const std::int64_t length = kStart + static_cast<std::int64_t>(kCount) * 1024;
    if (::ftruncate(fd, length) != 0) {
      ::close(fd);
      // Not every file system allows a file this long, so that case is skipped and not counted as
      // a failure of the table.
      GTEST_SKIP() << "the scratch folder cannot hold a sparse file of " << length << " bytes";
    }
    for (const std::int32_t k : {0, 2'097'152, kCount - 1}) {
      GenericRecordBuilder r(header);
      // Stores k + 1 and not k, so that record 0 holds 1 and cannot be mistaken for the zeros a
      // hole reads as.
      r.I32(0, k + 1).Ascii(1, "mark");
      const auto& bytes = r.Bytes();
      ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), kStart + static_cast<std::int64_t>(k) * 1024),
                static_cast<ssize_t>(bytes.size()));
    }
    ::close(fd);
  }
  using Readers::MemoryMappedRawFileManager;
  // The same identifier and path are used for the viewer, for the table's views and for closing at
  // the end. Together they form the key of the mapping, so they have to match.
  const auto loaderId = VelmorPexton::Platform::Guid::NewGuid();
  auto manager = MemoryMappedRawFileManager::Instance();
  {
    auto whole = manager->GetRandomAccessViewer(loaderId, file.Path(), false);
    ASSERT_NE(whole, nullptr);
    GenericDataCollection table(GenericDataCollection::ManagerViews(manager, loaderId, file.Path()), kCount, kStart);
    table.Load(*whole, 0, 66);
    EXPECT_EQ(table.Count(), kCount);
    EXPECT_EQ(table.TotalSize(), static_cast<std::int64_t>(kCount) * 1024);
    for (const std::int32_t k : {0, 2'097'152, kCount - 1}) {
      SCOPED_TRACE(k);
      EXPECT_EQ(table.Item(k)->ViewOffset(), static_cast<std::int64_t>(k) * 1024);
      const auto pairs = table.Item(k)->ReadLabelValuePairs(table.Decoder(), false);
      ASSERT_EQ(pairs.size(), 2u);
      EXPECT_EQ(pairs[0].Value().ToString(), std::to_string(k + 1));
      EXPECT_EQ(pairs[1].Value().ToString(), "mark");
    }
    EXPECT_EQ(std::get<std::int32_t>(table.Item(1'000'000)->GetValueAt(table.Decoder(), 0)), 0);  // in the hole

    // One record more than the file holds: the view is refused or cut short, and the load
    // says so instead of reading past the end.
    GenericDataCollection tooMany(GenericDataCollection::ManagerViews(manager, loaderId, file.Path()), kCount + 1,
                                  kStart);
    EXPECT_THROW(tooMany.Load(*whole, 0, 66), VelmorPexton::Corvane::Data::Exception);
    // Teardown runs from the inside out: first the table, then the viewer of the whole file, and
    // after this block the mapping in the manager.
    table.Dispose();
    Readers::MemoryMappedFileHelper::ReleaseAndCloseMemoryMappedFile(whole, *manager, true);
  }
  manager->Close(Readers::StreamHelper::MappingKey(loaderId, file.Path()), true);
}

TEST(GenericDataCollectionTest, RecordsMustFitTheData) {
  const auto header = NumberedHeader(6);
  ByteBuilder file;
  file.Append(header.Build()).Bytes(NumberedRecords(header, 3));
  struct Case {
    const char* name;
    std::int32_t count;
    std::int64_t position;
  };
  // The file has room for three records of 10 bytes. The huge count asks for 21,474,836,470 bytes,
  // which must be refused and not wrapped to a small size. A negative count is an error here,
  // whereas a status log takes it as empty.
  const Case cases[] = {
      {"one record too many", 4, -1},
      {"hostile count", 0x7FFFFFFF, -1},
      {"negative count", -5, -1},
      {"position past the end", 1, 1 << 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Readers::MemoryArrayReader reader(file.Data());
    GenericDataCollection table({}, c.count, c.position);
    EXPECT_THROW(table.Load(reader, 0, 66), VelmorPexton::Corvane::Data::Exception);
    // A failed load leaves the table as if nothing had been loaded, with no decoder and a count of
    // zero, so a caller never sees a half-built table.
    EXPECT_EQ(table.Decoder(), nullptr);
    EXPECT_EQ(table.Count(), 0);
  }
  // The control case: the same bytes load with the count that fits, so the failures above come
  // from the count or the position.
  const Readers::MemoryArrayReader reader(file.Data());
  GenericDataCollection table({}, 3, -1);
  table.Load(reader, 0, 66);
  EXPECT_EQ(table.Count(), 3);
}

TEST(GenericDataCollectionTest, AViewThatCannotBeMadeIsReportedWithItsRange) {
  auto stream = std::make_shared<NumberedStream>(1 << 20, 10);
  GenericDataCollection table(
      [](const IMemoryReader&, std::int64_t, std::int64_t) -> std::shared_ptr<const IMemoryReader> {
        // A standard exception from the view function must come out as the library's own type with
        // its text appended, so callers need to catch one family only.
        throw std::runtime_error("mapping refused");
      },
      Header(NumberedHeader(6)));
  try {
    table.LoadGenericDataEntries(*stream, 4096, 3);
    ADD_FAILURE();
  } catch (const VelmorPexton::Corvane::Data::Exception& e) {
    // Start and size are both reported: three records of 10 bytes are 30 bytes from 4096. The
    // whole text is compared, so any change of wording shows here.
    EXPECT_STREQ(e.what(), "Cannot not get MMF view stream for ''. Offset = 4096 Size=30. mapping refused");
  }
  // With neither a view function nor a stream that supports sub-views there is no way to reach the
  // records, and the load must fail instead of returning an unusable table.
  GenericDataCollection noSource({}, Header(NumberedHeader(6)));
  EXPECT_THROW(noSource.LoadGenericDataEntries(*stream, 0, 3), VelmorPexton::Corvane::Data::Exception);
}

TEST(GenericDataCollectionTest, HeadersWithoutStoredItemsGiveEmptyRecords) {
  // Without items the records take no bytes; the table still counts them, as the device
  // checks the count against its run header.
  ByteBuilder file;
  file.Append(GenericHeaderBuilder().Build()).Zeros(2);
  const Readers::MemoryArrayReader reader(file.Data());
  GenericDataCollection empty({}, 5, -1);
  // The empty header alone takes 4 bytes, and the two bytes behind it are not touched.
  EXPECT_EQ(empty.Load(reader, 0, 66), 4);
  EXPECT_EQ(empty.Count(), 5);
  EXPECT_EQ(empty.TotalSize(), 0);
  ASSERT_NE(empty.Decoder(), nullptr);
  // A header without items describes nothing to decode.
  EXPECT_THROW(empty.Item(4)->ReadLabelValuePairs(empty.Decoder(), false),
               VelmorPexton::Corvane::Data::InvalidOperationException);
  EXPECT_THROW(empty.Item(0)->GetAllValues(empty.Decoder()), VelmorPexton::Corvane::Data::InvalidOperationException);
  EXPECT_THROW(empty.Item(5), VelmorPexton::Corvane::Data::IndexOutOfRangeException);

  GenericHeaderBuilder labels;
  labels.Add(kEmpty, 0, "Section A").Add(kEmpty, 0, "Section B");
  const auto labelBytes = labels.Build().Take();
  const Readers::MemoryArrayReader labelReader(labelBytes);
  // The largest count is accepted here because records made of headings take no bytes, so any
  // number of them fits. Item 1000 must still work without memory set aside per record.
  GenericDataCollection headings({}, 0x7FFFFFFF, -1);
  headings.Load(labelReader, 0, 66);
  EXPECT_EQ(headings.Count(), 0x7FFFFFFF);
  const auto pairs = headings.Item(1000)->ReadLabelValuePairs(headings.Decoder(), false);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].Label(), "Section A");
  EXPECT_EQ(pairs[0].Value().ToString(), "");

  // With a count of zero the header is still read but no decoder is made, so callers have to check
  // for null. The five empty records above do come with a decoder.
  GenericDataCollection none({}, 0, -1);
  const auto header = NumberedHeader(6);
  const auto bytes = header.Build().Take();
  const Readers::MemoryArrayReader headerOnly(bytes);
  none.Load(headerOnly, 0, 66);
  EXPECT_EQ(none.Count(), 0);
  EXPECT_EQ(none.Decoder(), nullptr);
  EXPECT_THROW(none.Item(0), VelmorPexton::Corvane::Data::IndexOutOfRangeException);
}

TEST(GenericDataCollectionTest, SubRangesAndBufferedDecoding) {
  const auto header = NumberedHeader(6);
  // View and stream differ on purpose. The stream would give 3 as the number of record 3 and the
  // view gives 30, so the value read below shows that decoding goes through the view.
  auto records = std::make_shared<LargeReadsReader>(NumberedRecords(header, 4));
  auto stream = std::make_shared<NumberedStream>(1 << 20, 10);
  GenericDataCollection table([&](const IMemoryReader&, std::int64_t, std::int64_t) { return records; },
                              Header(header));
  table.LoadGenericDataEntries(*stream, 0, 4);
  EXPECT_EQ(std::get<std::int32_t>(table.Item(3)->GetValueAt(table.Decoder(), 0)), 30);
  EXPECT_EQ(table.Decoder()->Available(), 40);

  const auto range = table.CreateSubRangeReader(1, 2);
  // The range keeps the positions of the table: record 1 starts at 10, so reading at 20 gives
  // record 2, whose number also happens to be 20.
  EXPECT_EQ(range->InitialOffset(), 10);
  EXPECT_EQ(range->ReadInt(20), 20);
  // Record 3 exists in the table but lies just past this range, so the reader must stop at its own
  // end.
  EXPECT_THROW(range->ReadInt(30), VelmorPexton::Corvane::Data::Exception);
  // Both bounds are inclusive, so with four records the highest allowed last index is 3.
  EXPECT_THROW(table.CreateSubRangeReader(2, 4), VelmorPexton::Corvane::Data::ArgumentOutOfRangeException);
}

}  // namespace

namespace {

using namespace VelmorPexton::Corvane::Mirevo;

// Stands in for a table and counts how often a range is requested, which shows when the manager
// makes a buffer and when it uses the view directly.
class CountingProvider : public Facade::Interfaces::IRecordRangeProvider {
 public:
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> CreateSubRangeReader(std::int32_t first,
                                                                                 std::int32_t last) const override {
    ++calls;
    return std::make_shared<Readers::MemoryArrayReader>(
        std::vector<std::uint8_t>(static_cast<std::size_t>(last - first + 1)));
  }
  mutable int calls = 0;
};

TEST(RecordBufferManagerTest, OneWholeRangeBufferOnlyForAViewThatPrefersLargeReads) {
  using DataModel::RecordBufferManager;
  // The second argument is the initial offset. It lowers the available bytes to 64 - 8 = 56.
  auto plain = std::make_shared<Readers::MemoryArrayReader>(std::vector<std::uint8_t>(64), 8);
  auto large = std::make_shared<VelmorPexton::Testing::LargeReadsReader>(std::vector<std::uint8_t>(64));
  CountingProvider provider;
  const RecordBufferManager direct(plain, 0, 1, 10, provider, false, true);
  // Without a preference for large reads the original view is handed out. The arguments are the
  // same as for the buffered manager below, so the view alone makes the difference.
  EXPECT_EQ(direct.FindReader(5).Reader, plain);
  EXPECT_EQ(direct.Available(), 64 - 8);
  EXPECT_FALSE(direct.SingleBuffer());
  const RecordBufferManager noSingle(large, 0, 0, 10, provider, true, false);
  EXPECT_EQ(noSingle.FindReader(3).Reader, large);
  // Differs from the buffered manager below in one argument, 0 in place of 1 as the first record,
  // and that is enough to turn buffering off.
  const RecordBufferManager zeroInOneBased(large, 0, 0, 10, provider, false, true);
  EXPECT_FALSE(zeroInOneBased.SingleBuffer());
  // None of the three managers so far may have asked for a range, so this must be checked before
  // the buffered one is built.
  EXPECT_EQ(provider.calls, 0);
  const RecordBufferManager single(large, 0, 1, 10, provider, false, true);
  EXPECT_TRUE(single.SingleBuffer());
  // The one request has already happened here, before any FindReader call, so the buffer is filled
  // on construction and not on first use.
  EXPECT_EQ(provider.calls, 1);
  EXPECT_NE(single.FindReader(1).Reader, large);
  // The first and the last record share one reader, because a single buffer spans the whole range
  // instead of separate batches.
  EXPECT_EQ(single.FindReader(1).Reader, single.FindReader(10).Reader);
  EXPECT_FALSE(single.MultiBuffer());
  EXPECT_EQ(single.RecordsPerBatch(), 0);
}

}  // namespace
