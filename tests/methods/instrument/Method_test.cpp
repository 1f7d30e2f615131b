/*
 * Loads method records from memory and checks the values taken from them, the byte counts returned
 * and the errors for damaged input. Fixture supplies a valid record, and each failure case damages
 * one field of it or cuts it short. The payload is compared only as bytes, since Load does not
 * open it as a compound file.
 */
#include "methods/instrument/Method.h"

#include <gtest/gtest.h>

#include "container/io/MemoryArrayReader.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/RawFileFixtures.h"

namespace {

using VelmorPexton::Corvane::Data::Interfaces::FileType;
using VelmorPexton::Corvane::Mirevo::Readers::MemoryArrayReader;
using VelmorPexton::Corvane::Mirevo::StructWrappers::Method;
using VelmorPexton::Testing::MethodRecordFixture;

// The payload is just 10 bytes, too few for a real compound file, which is enough because Load
// only stores it.
MethodRecordFixture Fixture(std::uint16_t headerRevision) {
  MethodRecordFixture f;
  f.header.fileRev = headerRevision;
  f.header.fileType = 1;  // whatever was stored, the record reads as a method file
  f.originalStorageName = "C:\\Methods\\run.meth";
  f.descriptions = {{"Pump", "LC"}, {"Mass spectrometer", "MS"}};
  f.payload = {0xD0, 0xCF, 0x11, 0xE0, 1, 2, 3, 4, 5, 6};
  return f;
}

TEST(MethodTest, LoadsHeaderDescriptionsAndKeepsTheCompoundFileBytes) {
  const auto f = Fixture(66);
  const auto bytes = f.Build();
  const std::int64_t at = 5000;  // the record lies after the raw-file information
  // The reader is told that its first byte lies at 5000, so Load is called with positions in the
  // whole file while its result is still only the record's length.
  MemoryArrayReader reader(bytes, at);
  Method method;
  EXPECT_EQ(method.Load(reader, at, 66), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(method.MethodSize(), 10);
  EXPECT_EQ(method.OriginalStorageName(), "C:\\Methods\\run.meth");
  ASSERT_EQ(method.StoredDescriptions().size(), 2u);
  EXPECT_EQ(method.StoredDescriptions()[1].Description(), "Mass spectrometer");
  EXPECT_EQ(method.StoredDescriptions()[1].StorageName(), "MS");
  // The record stores no method texts; they are added from the compound file when
  // StorageDescriptions builds its list.
  EXPECT_EQ(method.StoredDescriptions()[1].MethodText(), "");
  // The payload closes the record, so it starts 10 bytes before the end.
  EXPECT_EQ(method.StartingOffset(), at + static_cast<std::int64_t>(bytes.size()) - 10);
  EXPECT_EQ(method.MethodFileBytes(), f.payload);
  EXPECT_EQ(method.Header().FileType(), FileType::MethodFile);
  EXPECT_EQ(method.Header().GetFileHeaderStruct().FileType, 256);
}

TEST(MethodTest, HeadersBelowRevision44CarryNoDescriptions) {
  const auto f = Fixture(43);
  const auto bytes = f.Build();
  // The name has 19 characters of two bytes each, so the total is 1356 + 8 + 38 + 10 = 1412, with
  // no room for a device count or descriptions.
  EXPECT_EQ(bytes.size(), 1356u + 4u + 4u + 2u * f.originalStorageName.size() + 10u);
  MemoryArrayReader reader(bytes);
  Method method;
  EXPECT_EQ(method.Load(reader, 0, 66), static_cast<std::int64_t>(bytes.size()));
  EXPECT_TRUE(method.StoredDescriptions().empty());
  EXPECT_EQ(method.MethodFileBytes(), f.payload);
}

TEST(MethodTest, AnEmptyRecordHasNothing) {
  const Method method;
  EXPECT_EQ(method.MethodSize(), 0);
  EXPECT_TRUE(method.StorageDescriptions().empty());
  EXPECT_TRUE(method.MethodFileBytes().empty());
}

TEST(MethodTest, ForeignOrDamagedRecordsFailWithAMessage) {
  const auto check = [](const std::vector<std::uint8_t>& bytes, const std::string& expected) {
    MemoryArrayReader reader(bytes);
    Method method;
    try {
      method.Load(reader, 0, 66);
      // Reached only if Load accepts the damaged bytes.
      ADD_FAILURE() << "no failure for " << expected;
    } catch (const VelmorPexton::Corvane::Data::Exception& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  };
  auto f = Fixture(66);
  f.header.signature = "Holvardx";
  check(f.Build(), "This is not a Velmor Pexton Method File!");
  const auto good = Fixture(66).Build();
  check(std::vector<std::uint8_t>(good.begin(), good.begin() + 1000), "Cannot read method file header!");
  // Starting again from a valid record keeps the earlier damage from causing the next failure.
  f = Fixture(66);
  f.methodFileSize = -1;
  check(f.Build(), "negative size");
  f = Fixture(66);
  f.methodFileSize = 11;  // one byte more than the file holds
  check(f.Build(), "truncated");
  f = Fixture(66);
  // Such a count cannot fit into the few bytes left, so it has to be refused as impossible. The
  // negative count below must end in the same message.
  f.descriptionCount = 0x40000000;
  check(f.Build(), "impossible number of devices");
  f.descriptionCount = -2;
  check(f.Build(), "impossible number of devices");
}

TEST(MethodTest, EveryTruncationFails) {
  const auto bytes = Fixture(66).Build();
  // Runs from an empty input to one byte short of the whole record. Even that last cut must fail,
  // because the stored size still asks for 10 payload bytes and only 9 remain.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    MemoryArrayReader reader(
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    Method method;
    EXPECT_LIBRARY_THROW(method.Load(reader, 0, 66)) << cut;
  }
}

}  // namespace
