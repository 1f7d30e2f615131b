// The audit trail of a current raw file: it lies right after the data of the last device and
// is read on first request; files below revision 66 keep none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/loading/RawFileAccess.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/RawFileFixtures.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Readers::RawFileAccess;

// Builds the trail bytes in reading order: a 32-bit entry count, then for each entry a 64-bit
// time, the login and the user name as fixed-width texts of 25, four zero bytes, a 64-bit change
// value and the comment as a stored string. The count must match the number of entries written
// below it.
std::vector<std::uint8_t> Trail() {
  ByteBuilder b;
  b.I32(2);
  b.U64(133485000000000000ULL).FixedText("lab\\ana", 25).FixedText("Ana", 25).Zeros(4).I64(3);
  b.StoredString("Sample renamed");
  // 1LL << 40 does not fit in 32 bits, so a reader that narrowed the change value would fail the
  // check on the second entry.
  b.U64(133485000100000000ULL).FixedText("lab\\ben", 25).FixedText("Ben", 25).Zeros(4).I64(1LL << 40);
  b.StoredString("Reprocessed");
  return b.Take();
}

// The file with the trail written where the last device's data end.
std::vector<std::uint8_t> WithTrail(std::uint16_t revision) {
  auto fixture = MsRawFileFixture::ThreeScans();
  fixture.fileRevision = revision;
  auto bytes = fixture.Build();
  // The trail's offset is known only once the file has been parsed, so the untouched bytes are
  // opened first and the last device is asked where it ends.
  std::int64_t end = 0;
  {
    const TempFile probe(bytes);
    auto reader = RawFileAccess::Create(probe.Path());
    end = reader->Loader()->Devices().back()->FullDevice()->OffsetOfEndOfDevice();
  }
  const auto trail = Trail();
  // Grows the file only if the trail would run past its end; otherwise the trail overwrites what
  // lies there and the length stays.
  if (bytes.size() < static_cast<std::size_t>(end) + trail.size())
    bytes.resize(static_cast<std::size_t>(end) + trail.size());
  std::copy(trail.begin(), trail.end(), bytes.begin() + end);
  // Must come after the copy, because the checksum has to match the patched bytes.
  StoreFileChecksum(bytes);
  return bytes;
}

TEST(AuditTrailTest, CurrentFilesReadTheTrailAfterTheLastDevice) {
  const TempFile file(WithTrail(66));
  auto reader = RawFileAccess::Create(file.Path());
  ASSERT_FALSE(reader->FileError()->HasError()) << reader->FileError()->ErrorMessage();
  const auto trail = reader->Loader()->AuditTrailInfo();
  ASSERT_EQ(trail->AuditDataInfo().size(), 2u);
  const auto& first = *trail->AuditDataInfo()[0];
  EXPECT_EQ(first.Comment(), "Sample renamed");
  EXPECT_EQ(first.WhatChanged(), 3);
  EXPECT_EQ(first.TimeChanged().UserName(), "Ana");
  EXPECT_EQ(first.TimeChanged().WindowsLogin(), "lab\\ana");
  EXPECT_EQ(first.Time().TimeStamp, 133485000000000000ULL);
  EXPECT_EQ(trail->AuditDataInfo()[1]->WhatChanged(), 1LL << 40);
  EXPECT_EQ(trail->AuditDataInfo()[1]->Comment(), "Reprocessed");
  // Read once.
  EXPECT_EQ(reader->Loader()->AuditTrailInfo(), trail);
}

TEST(AuditTrailTest, FilesBelowRevision66AndFailedFilesHaveAnEmptyTrail) {
  // This file does carry trail bytes, so the empty list comes from its revision and not from
  // absent data.
  const TempFile older(WithTrail(65));
  EXPECT_TRUE(RawFileAccess::Create(older.Path())->Loader()->AuditTrailInfo()->AuditDataInfo().empty());
  const TempFile broken(std::vector<std::uint8_t>(100, 0));
  EXPECT_TRUE(RawFileAccess::Create(broken.Path())->Loader()->AuditTrailInfo()->AuditDataInfo().empty());
}

}  // namespace
}  // namespace VelmorPexton::Testing
