// Damaged older single-file raw files: each kind of damage gives a recorded file error naming
// what is wrong, and no truncation or flipped byte crashes the reader. The loaders reach the
// converter through the slot that the library's one registration call (capi/RegisterLibrary.h)
// fills; it stands above this layer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "devices/loading/RawFileAccess.h"
#include "capi/RegisterLibrary.h"
#include "tests/support/LegacyRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane;
using Mirevo::Readers::RawFileAccess;

// Tests that open files must use this fixture with TEST_F; a plain TEST would not run the
// registration.
class LegacyDamageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { VelmorPexton::Corvane::Mirevo::RegisterLibrary(); }
};

// Opens the bytes and reads everything a caller could; only the library's own failures may
// come out of the reads. Returns whether the file opened without an error.
bool OpenAndReadAll(const std::vector<std::uint8_t>& bytes) {
  // Declared before the reader, so it is destroyed after it and the file outlives its use.
  const TempFile file(bytes);
  auto reader = RawFileAccess::Create(file.Path());
  // Damage found on opening is recorded in FileError rather than thrown, and no devices may be
  // left half loaded.
  if (reader->FileError()->HasError()) {
    EXPECT_TRUE(reader->Loader()->Devices().empty());
    return false;
  }
  // Outside any try block: an exception here would fail the test.
  reader->Loader()->AuditTrailInfo();
  for (const auto device : {Data::Business::Device::MS, Data::Business::Device::MSAnalog}) {
    try {
      reader->SelectInstrument(device, 1);
    } catch (const Data::Exception&) {
      // A file without this device is no fault; the other device is still tried.
      continue;
    }
    const auto header = reader->RunHeaderEx();
    // A damaged header can claim a huge range, so scan numbers from 50 up are left out to keep the
    // test short.
    for (std::int32_t scan = header->FirstSpectrum(); scan <= header->LastSpectrum() && scan < 50; ++scan) {
      // The try block is inside the loop, so one unreadable scan does not stop the ones after it.
      try {
        reader->GetSegmentedScanFromScanNumber(scan);
        reader->GetScanEventForScanNumber(scan);
        reader->GetTrailerExtraValues(scan, true);
      } catch (const Data::Exception&) {
      }
    }
    // One try block covers both loops, so a failure in the status log skips the tune data too.
    try {
      for (std::int32_t i = 0; i < reader->GetStatusLogEntriesCount() && i < 50; ++i)
        reader->GetStatusLogValues(i, true);
      for (std::int32_t i = 0; i < reader->GetTuneDataCount() && i < 50; ++i) reader->GetTuneDataValues(i, true);
    } catch (const Data::Exception&) {
    }
  }
  return true;
}

TEST_F(LegacyDamageTest, EachDamageIsARecordedErrorNamingIt) {
  struct Case {
    const char* name;
    LegacyRawFileFixture fixture;
    const char* text;
  };
  // Each case gets its own fixture, which is changed below without touching the others.
  auto withFile = [] { return ExampleLegacyFile(true); };
  Case cases[] = {
      {"scan headers before the packets", withFile(), "start before the packets"},
      {"more scans than headers", withFile(), "count"},
      {"more status records than stored", withFile(), "count"},
      {"fewer tune records than segments", withFile(), "tune-data records"},
      {"MS order 0", withFile(), "MS order 0"},
      {"MS order beyond the stages", withFile(), "MS order 12"},
  };
  // The changes go by position in the table above, so a case that is added or moved needs its
  // index here changed as well.
  cases[0].fixture.spectPos = 2000;
  cases[1].fixture.lastSpectrum = 1000000;
  // Claims 2147483647 records, far more than the file can hold.
  cases[2].fixture.numStatusLog = 0x7FFFFFFF;
  cases[3].fixture.tunes.clear();
  // Only the second scan is changed, so the check has to look beyond the first scan header.
  cases[4].fixture.scans[1].msn = 0;
  cases[5].fixture.scans[1].msn = 12;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFile file(c.fixture.Build());
    auto reader = RawFileAccess::Create(file.Path());
    ASSERT_TRUE(reader->FileError()->HasError());
    const std::string message = reader->FileError()->ErrorMessage();
    EXPECT_NE(message.find("Encountered problems while trying to read"), std::string::npos) << message;
    // The general text alone would be the same for any damage; this part shows that the intended
    // check caught it.
    EXPECT_NE(message.find(c.text), std::string::npos) << message;
    EXPECT_TRUE(reader->Loader()->Devices().empty());
  }
}

TEST_F(LegacyDamageTest, EveryTruncationIsAnErrorOrACleanRead) {
  for (const bool withInstrumentFile : {true, false}) {
    const auto bytes = ExampleLegacyFile(withInstrumentFile).Build();
    // Every length from 0 up to one byte short of the whole file. The result is ignored, because a
    // cut file may either fail to open or still be readable.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      SCOPED_TRACE(size);
      OpenAndReadAll(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
    }
  }
}

TEST_F(LegacyDamageTest, RandomByteFlipsNeverCrash) {
  const auto bytes = ExampleLegacyFile(true).Build();
  std::mt19937 random(36);
  // Both ends of this distribution are included, hence the - 1.
  std::uniform_int_distribution<std::size_t> position(0, bytes.size() - 1);
  std::uniform_int_distribution<int> value(0, 255);
  for (int round = 0; round < 300; ++round) {
    // A new copy for each round, so damage does not add up and a failure depends on this round's
    // bytes alone.
    auto damaged = bytes;
    // Up to four bytes change: a position can be drawn twice, or a new value can equal the old
    // one.
    for (int k = 0; k < 4; ++k) damaged[position(random)] = static_cast<std::uint8_t>(value(random));
    SCOPED_TRACE(round);
    OpenAndReadAll(damaged);
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
